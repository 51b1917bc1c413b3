/*
 * Appends each written text to the message cell, then runs the pending window jobs.
 */
#include "app/message_area_output.h"

#include <string>

namespace mekalo {

void MessageAreaOutput::write(std::string_view text) {
    text_->set(text_->get() + std::string(text));
    windows_.runWindowJobs(windows_.windowJobs());
}

}  // namespace mekalo
