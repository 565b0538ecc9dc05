// The viewer's public face: what the other subsystems may use of it. The file buffer (the
// open file, its block reads and line table), the view windows' shared state, and the
// locating step every open goes through with the file search's hooks.
#pragma once

#include "viewer/doc_windows.h"
#include "viewer/file_buffer.h"
#include "viewer/file_types.h"
#include "viewer/find_next_file.h"
#include "viewer/format_page.h"
#include "viewer/view_context.h"
#include "viewer/view_window.h"
#include "viewer/wrap_lines.h"
