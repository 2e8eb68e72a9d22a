#pragma once
// Whether a solve may use every core: the user's choice, kept in the profile beside the
// recent files. On until the user turns it off.

namespace search_preference {

bool everyCore();
void setEveryCore(bool on);

}  // namespace search_preference
