// How the dialog forms run modally, in one place, so that every modal opening goes the same way.
#pragma once

class QDialog;

// Shows the form modally and returns its result (QDialog::Accepted or QDialog::Rejected).
int RunModal(QDialog& form);
