// MessageBeep has no sound to make on the host backends: the beeps are counted instead.
#pragma once

namespace plat::dlg {

// How many times MessageBeep was called (there is no sound to hear).
int BeepCount();

}  // namespace plat::dlg
