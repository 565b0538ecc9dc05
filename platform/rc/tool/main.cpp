// quen_rc: compiles a resource script at build time into a C++ source that builds the parsed
// resources (menus, accelerators, dialogs, strings and the bytes of the files they name) and
// registers them from a static initializer. The script is parsed here only: a start builds the
// resources from the generated initialisers instead of parsing the script again.
//
//   quen_rc SCRIPT OUTPUT.cpp [DEPFILE]
//
// A syntax error prints "FILE:LINE: error: message" and exits with status 1.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rc/resources.h"
#include "platform/rc/script_lexer.h"

namespace {

// Turns one resource script into one C++ source. main reads the script, has rc::ParseScript build
// a module from it through a reader that loads the files it names, and hands the module to
// ModuleWriter. The writer fills two streams side by side, the statements that rebuild the module
// and the byte arrays those statements copy from, and main joins them with the arrays first. The
// output is replaced only when its text differs, while a requested depfile is written on each
// successful run.
bool ReadAll(const std::string &path, std::vector<unsigned char> &out) {
    // The error_code overload turns a failed look-up, such as a missing path, into a plain false
    // instead of an exception.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;  // folders, devices
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The array comes out one element longer than the data, so its sizeof is not the file's length;
// files() writes the true size beside the name.
void EmitBytes(std::ostream &o, const char *name, const std::vector<unsigned char> &bytes) {
    o << "const unsigned char " << name << "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 20 == 0) o << "\n    ";
        // The cast makes the stream print 65 where an unsigned char would print the letter A.
        o << (int)bytes[i] << ",";
    }
    o << "0};\n";  // one spare byte keeps empty files legal C++
}

// Quotes s as a C++ string literal. Control and non-ASCII bytes become octal escapes, so the
// generated source is plain ASCII whatever encoding the script's text has.
std::string CString(const std::string &s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 32 || c >= 127) {
            char buf[8];
            // Three digits are needed because an octal escape takes up to three: a line feed
            // followed by the digit 1 must become \0121, as \121 would be read as the letter Q.
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += (char)c;
        }
    }
    return out + "\"";
}

// The generated statements that build the parsed module into the Module *m of the output.
class ModuleWriter {
public:
    explicit ModuleWriter(std::ostream &o) : o_(o) {}

    // Statements go to o_ at once, but the bytes of icons, cursors and bitmaps collect in arrays_,
    // so arrays() is complete only after this has run.
    void write(const rc::Module &m) {
        for (const auto &[key, menu] : m.menus) {
            o_ << "    m->menus[" << CString(key) << "].items = ";
            items(menu.items, 2);
            o_ << ";\n";
        }
        for (const auto &[key, accels] : m.accelerators) {
            o_ << "    m->accelerators[" << CString(key) << "] = {";
            for (const rc::Accelerator &a : accels)
                o_ << "{" << a.key << ", " << a.cmd << ", " << (int)a.flags << "}, ";
            o_ << "};\n";
        }
        for (const auto &[key, d] : m.dialogs) dialog(key, d);
        for (const auto &[id, text] : m.strings)
            o_ << "    m->strings[" << id << "u] = " << CString(text) << ";\n";
        files("icons", m.icons);
        files("cursors", m.cursors);
        files("bitmaps", m.bitmaps);
    }

    // The arrays of the files' bytes, written before the function that builds the module.
    std::string arrays() const { return arrays_.str(); }

private:
    // Writes a braced list and calls itself for each popup, so an item without children ends in an
    // empty list. Text, id, flags and popup are positional and must follow the field order of
    // rc::MenuItem. Depth only sets the indent: at depth 2 the items start at column 8 and the
    // closing brace at column 4.
    void items(const std::vector<rc::MenuItem> &list, int depth) {
        std::string pad(size_t(depth) * 4, ' ');
        o_ << "{\n";
        for (const rc::MenuItem &it : list) {
            o_ << pad << "rc::MenuItem{" << CString(it.text) << ", " << it.id << "u, 0x" << std::hex
               << it.flags << std::dec << "u, ";
            items(it.popup, depth + 1);
            o_ << "},\n";
        }
        o_ << std::string(size_t(depth - 1) * 4, ' ') << "}";
    }

    // Each dialog gets its own block in the output, so that the reference d can be declared again
    // for the next one. The stream stays in hex from style through exStyle and must be back in
    // decimal before the coordinates.
    void dialog(const std::string &key, const rc::DialogTemplate &d) {
        o_ << "    {\n        rc::DialogTemplate &d = m->dialogs[" << CString(key) << "];\n"
           << "        d.caption = " << CString(d.caption) << ";\n"
           << "        d.style = 0x" << std::hex << d.style << "u;\n"
           << "        d.exStyle = 0x" << d.exStyle << std::dec << "u;\n"
           << "        d.x = " << d.x << ";\n        d.y = " << d.y << ";\n"
           << "        d.cx = " << d.cx << ";\n        d.cy = " << d.cy << ";\n"
           << "        d.fontName = " << CString(d.fontName) << ";\n"
           << "        d.fontPoints = " << d.fontPoints << ";\n"
           << "        d.menu = " << CString(d.menu) << ";\n"
           << "        d.className = " << CString(d.className) << ";\n"
           << "        d.items = {\n";
        for (const rc::DialogItem &it : d.items)
            o_ << "            rc::DialogItem{" << CString(it.className) << ", " << CString(it.text)
               << ", " << it.id << ", 0x" << std::hex << it.style << "u, 0x" << it.exStyle
               << std::dec << "u, " << it.x << ", " << it.y << ", " << it.cx << ", " << it.cy
               << "},\n";
        o_ << "        };\n    }\n";
    }

    void files(const char *member, const std::map<std::string, std::vector<unsigned char>> &map) {
        for (const auto &[key, bytes] : map) {
            // One counter serves icons, cursors and bitmaps alike, which keeps the array names
            // unique in the generated source.
            std::string name = "kBytes" + std::to_string(next_++);
            EmitBytes(arrays_, name.c_str(), bytes);
            o_ << "    m->" << member << "[" << CString(key) << "].assign(" << name << ", " << name
               << " + " << bytes.size() << ");\n";
        }
    }

    // Held by reference: the stream must outlive the writer.
    std::ostream &o_;
    std::ostringstream arrays_;
    int next_ = 0;
};

// Make's depfile syntax: spaces and '#' escaped with a backslash, '$' doubled.
std::string DepPath(const std::string &p) {
    std::string out;
    for (char c : p) {
        if (c == ' ' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: quen_rc SCRIPT OUTPUT.cpp [DEPFILE]\n";
        return 2;
    }
    std::string script = argv[1], output = argv[2];
    std::vector<unsigned char> scriptBytes;
    if (!ReadAll(script, scriptBytes)) {
        std::cerr << script << ":0: error: cannot read the script\n";
        return 1;
    }
    // Names in the script are relative to its folder: "res/a.rc" gives "res", "a.rc" gives ".",
    // and "/a.rc" gives an empty string that the next test turns into "/".
    size_t slash = script.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : script.substr(0, slash);
    if (dir.empty()) dir = "/";

    std::vector<std::pair<std::string, std::vector<unsigned char>>> files;
    // Gives the parser a file's bytes, from memory when the same name was read before. The key is
    // the name as passed in, not the joined path, and a failed read is not kept, so a later
    // request tries the disk again.
    rc::FileReader reader = [&](const std::string &rel, std::vector<unsigned char> &out) {
        for (const auto &f : files)
            if (f.first == rel) {
                out = f.second;
                return true;
            }
        if (!ReadAll(rc::JoinPath(dir, rel), out)) return false;
        files.emplace_back(rel, out);
        return true;
    };
    std::string error;
    std::vector<std::string> used;
    std::string text(scriptBytes.begin(), scriptBytes.end());
    std::unique_ptr<rc::Module> module = rc::ParseScript(text, script, reader, error, &used);
    if (!module) {
        // "FILE:LINE: message" -> "FILE:LINE: error: message" as compilers print it.
        size_t a = error.find(':');
        size_t b = a == std::string::npos ? a : error.find(':', a + 1);
        if (b != std::string::npos)
            std::cerr << error.substr(0, b + 1) << " error:" << error.substr(b + 1) << "\n";
        else
            std::cerr << error << "\n";
        return 1;
    }

    std::ostringstream build;
    ModuleWriter writer(build);
    // This must come before writer.arrays() below, which would otherwise be empty while the
    // statements name the arrays.
    writer.write(*module);
    std::ostringstream o;
    o << "// Generated by quen_rc from " << script << "; edits are overwritten.\n"
      << "#include <memory>\n#include <string>\n"
      << "#include \"platform/rc/resources.h\"\n\nnamespace {\n\n"
      << writer.arrays() << "\nstd::unique_ptr<rc::Module> BuildModule() {\n"
      << "    auto m = std::make_unique<rc::Module>();\n"
      << build.str() << "    return m;\n}\n\n"
      << "struct Registrar {\n    Registrar() { rc::RegisterModule(BuildModule()); }\n};\n\n"
      << "const Registrar registrar;\n\n}  // namespace\n";

    // Write only when changed so dependants do not rebuild needlessly.
    std::vector<unsigned char> old;
    std::string generated = o.str();
    // A missing or unreadable output counts as changed and is written.
    if (!ReadAll(output, old) || std::string(old.begin(), old.end()) != generated) {
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out << generated;
        if (!out) {
            std::cerr << output << ":0: error: cannot write the output\n";
            return 1;
        }
    }
    if (argc == 4) {
        std::ofstream dep(argv[3], std::ios::trunc);
        dep << DepPath(output) << ":";
        dep << " " << DepPath(script);
        // The names are joined to dir just as the reader does, so the depfile lists the paths that
        // were opened, each on a continued line of its own.
        for (const auto &rel : used) dep << " \\\n  " << DepPath(rc::JoinPath(dir, rel));
        dep << "\n";
        if (!dep) {
            std::cerr << argv[3] << ":0: error: cannot write the depfile\n";
            return 1;
        }
    }
    return 0;
}
