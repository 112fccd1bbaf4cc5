// The window's file of practice positions: each person's costly choices kept as a game ends, and
// the positions read for practice and written back after each answer. Read as outside input,
// written beside and renamed.
#include "window/PeltaScreen.h"

#include "platform/core/FileInput.h"
#include "platform/core/FileReplace.h"
#include "platform/core/FileUtils.h"

#include <iostream>

using namespace platform;

TPracticeSet TPeltaScreen::LoadPractice(std::vector<TPracticeFault>& faults,
                                        std::string& why) const {
    // No file yet is no practice yet, and nothing wrong.
    if (PracticeFileName.empty() || !FileExists(PracticeFileName)) {
        return {};
    }
    TFileInput file(PracticeFileName, MaxPracticeFile);
    std::istream in(&file);
    TPracticeSet practice = TPracticeSet::Read(in, faults);
    if (file.Fault() != TFileInput::TFault::None) {
        // What was read before the fault is no whole file: it is not practised, nor written over.
        why = file.Why();
        faults.clear();
        return {};
    }
    return practice;
}

std::string TPeltaScreen::SavePractice(const TPracticeSet& practice) const {
    if (PracticeFileName.empty()) {
        return "there is no home folder to keep it in";
    }
    ForceDirectories(ExtractFileDir(PracticeFileName));
    std::string why;
    return ReplaceFileContents(PracticeFileName, practice.Text(), why) ? std::string() : why;
}

void TPeltaScreen::KeepPractice(const std::vector<TPracticePosition>& positions) {
    if (positions.empty()) {
        return;
    }
    std::vector<TPracticeFault> faults;
    std::string why;
    TPracticeSet practice = LoadPractice(faults, why);
    if (why.empty()) {
        for (const TPracticePosition& p : positions) {
            practice.Add(p);
        }
        why = SavePractice(practice);
    }
    // At the end of a game no box interrupts; the practice window names the file's faults.
    if (!why.empty()) {
        std::cerr << "pelta: the practice positions could not be kept in " << PracticeFileName
                  << ": " << why << '\n';
    }
}
