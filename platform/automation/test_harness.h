// An in-process way for tests to drive the platform as the automation driver does: start
// headless with temporary drives and Windows directory, post input, pump until idle, read the
// `windows`, `text` and `msgbox` outputs, and answer modal dialogs by input given in advance.
//
//   plat::test::Harness h;                     // headless 1024 x 768, temp C: and Windows dir
//   HWND w = CreateWindow(...); ShowWindow(w, SW_SHOW);
//   h.pump();                                  // runs until the queue is idle (paints done)
//   h.click(100, 50);  h.key("Ctrl+O");  h.type("abc");
//   std::string tree = h.windows();
//   // A modal loop (DialogBox, MessageBox) runs `answer` lines whenever it goes idle:
//   int r = h.modal([&] { return MessageBox(w, "Sure?", "Q", MB_YESNO); }, {"key Enter"});
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "windows.h"

namespace plat::test {

struct HarnessOptions {
    int width = 1024;
    int height = 768;
    // Extra drive letters to map to fresh temporary folders (C: always is one).
    std::string extraDrives;
};

class Harness {
public:
    explicit Harness(const HarnessOptions &opts = {});
    ~Harness();  // destroys every window, stops the platform, removes the temporary folders
    Harness(const Harness &) = delete;
    Harness &operator=(const Harness &) = delete;

    // Host folders behind a drive letter and the Windows directory.
    std::string driveDir(char letter) const;
    std::string windowsDir() const;

    // Input, as the driver's lines do (screen coordinates). Each pumps until idle afterwards.
    void key(const std::string &spec);  // "Ctrl+Shift+F4", "Enter*3"
    void type(const std::string &text);
    void click(int x, int y);
    void rclick(int x, int y);
    void dblclick(int x, int y);
    void drag(int x1, int y1, int x2, int y2);
    void command(UINT id);  // WM_COMMAND to the frame (the first visible top-level window)
    void wait(DWORD ms);    // the virtual clock moves on; due timers fire

    // Runs any automation driver line and returns what it printed. Returns false (and the
    // message in *error) for a line the driver does not understand.
    bool run(const std::string &line, std::string *output = nullptr, std::string *error = nullptr);

    // Dispatches until the queue is idle and no timer is due.
    void pump();

    std::string windows();
    std::string text();
    std::string msgbox();
    std::string clipboard();

    // Calls open() (which runs a modal loop) and feeds `answer` to the driver line by line each
    // time that loop goes idle. Lines left when open() returns are dropped.
    int modal(const std::function<int()> &open, const std::vector<std::string> &answer);
    // What the query lines among the last modal() answers printed.
    const std::string &modalOutput() const;

private:
    std::vector<std::string> dirs_;
    std::string windir_;
    std::string root_;
};

// The one answer mechanism for message boxes a test does not want to see on the screen: every
// MessageBox call returns what `answer` returns (it may record the text, or look at the state
// while the box would be up), until AnswerMessageBoxes(nullptr). Boxes a test drives through
// the screen go through modal() instead.
using MessageBoxAnswer = std::function<int(HWND owner, LPCSTR text, LPCSTR caption, UINT type)>;
void AnswerMessageBoxes(MessageBoxAnswer answer);

}  // namespace plat::test
