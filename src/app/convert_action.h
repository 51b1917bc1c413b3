#pragma once
// What the "convert" button does: the message area is emptied, the main
// window's current values become the conversion's control values, and the
// conversion runs (converter/conversion_run.h): the settings are checked (a
// problem is shown in a dialog and ends the action quietly), every selected
// source is converted in list order with its progress lines appended to the
// message area, and "Done!\n" ends it. Any other failure leaves the action
// and is shown by the event loop's dialog; the files written before it stay.
//
// The file browser lists bare names, and the program runs in its own run
// directory, not in the folder the user browses: each selected name is taken
// in "sourcefiles"."directory" (so the outputs named after a source land
// beside it), and so is a destination name that is not absolute.

#include <string>

#include "app/main_window_state.h"
#include "converter/conversion_settings.h"

namespace mekalo {

void convertAction(MainWindowState& state);

// The conversion's control values as the window shows them now. A list of
// names longer than its selection flags raises "IndexOutOfRange".
MekaloConverter::ConversionControls conversionControlsOf(const MainWindowState& state);

// The name in the folder: the name itself for "" (the working directory) and
// for an absolute name; otherwise folder + "/" + name ("/" not doubled).
std::string nameInFolder(const std::string& folder, const std::string& name);

}  // namespace mekalo
