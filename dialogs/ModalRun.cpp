/*
 * Blocks in QDialog::exec until the form closes and returns its result.
 */
#include "dialogs/ModalRun.h"

#include <QDialog>

int RunModal(QDialog& form) {
    return form.exec();
}
