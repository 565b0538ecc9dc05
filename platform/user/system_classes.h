// The system window classes, registered when the platform starts. Each is defined by the layer
// that owns those controls: buttons, statics, edits, list and combo boxes, scroll bars
// (controls), dialogs and message boxes (dialogs), "mdiclient" (mdi).
#pragma once

namespace plat {
void RegisterControlClasses();
void RegisterDialogClasses();
void RegisterMdiClasses();
}  // namespace plat
