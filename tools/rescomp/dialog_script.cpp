// Compiles the DIALOG and STRINGTABLE statements of a resource script
// (dialog_script.h).
#include "tools/rescomp/dialog_script.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

namespace rescomp {
namespace {

// ---------------------------------------------------------------------------
// Tokens.
enum class Tok { End, Name, Number, String, Punct };

// The kind tells which of text and value holds something. A default Token is an End token, which
// Tokenize and Value rely on when they close a token list.
struct Token {
    Tok kind = Tok::End;
    std::string text;   // a name, a string's bytes, or the punctuation
    int64_t value = 0;  // a number
    int line = 0;
};

// Thrown by Fail from any depth of the parse. CompileScript turns it into its error text;
// Directive catches it for a #define whose value cannot be tokenized.
struct Failure {
    std::string why;
};

[[noreturn]] void Fail(const std::string &file, int line, const std::string &what) {
    throw Failure{file + ":" + std::to_string(line) + ": " + what};
}

// The value of one hex digit, or -1 for any other character, which the \x escape uses to notice a
// digit that is not there.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits text into tokens; comments are dropped. Preprocessor lines are
// not tokens: the caller hands only the lines that are not directives.
std::vector<Token> Tokenize(const std::string &s, const std::string &file, int firstLine) {
    std::vector<Token> out;
    int line = firstLine;
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '\n') { ++line; ++i; continue; }
        if (std::isspace(static_cast<unsigned char>(c))) { ++i; continue; }
        // The newline itself is left in place, so the next turn of the loop counts it.
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            size_t end = s.find("*/", i + 2);
            if (end == std::string::npos) Fail(file, line, "unterminated comment");
            // Newlines inside the comment are counted here because i jumps past them; without
            // this, later errors would name too small a line.
            for (size_t k = i; k < end; ++k) line += s[k] == '\n';
            i = end + 2;
            continue;
        }
        Token t;
        t.line = line;
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t b = i;
            while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
            t.kind = Tok::Name;
            t.text = s.substr(b, i - b);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t b = i;
            while (i < s.size() && std::isalnum(static_cast<unsigned char>(s[i]))) ++i;
            // The integer suffixes of C are dropped before the conversion, so 10L and 10UL both
            // read as 10. L and U are not hex digits, so no hex value loses a digit.
            std::string n = s.substr(b, i - b);
            while (!n.empty() && (n.back() == 'L' || n.back() == 'l' || n.back() == 'U' || n.back() == 'u')) n.pop_back();
            size_t used = 0;
            try {
                // Base 0 follows C's prefixes: 0x10 is 16, 010 is 8, 10 is 10. Text that is no
                // number or exceeds 64 bits throws, and used = 0 then makes the check below refuse
                // it.
                t.value = int64_t(std::stoull(n, &used, 0));
            } catch (...) {
                used = 0;
            }
            // The whole word must have been converted. For 12ab the conversion stops after 2 of 4
            // characters, and for 09 after 1 of 2, since 9 is no octal digit; both are errors.
            if (n.empty() || used != n.size()) Fail(file, line, "bad number " + s.substr(b, i - b));
            t.kind = Tok::Number;
        } else if (c == '"') {
            ++i;
            t.kind = Tok::String;
            for (;;) {
                // A string must close on its own line. Checking before each character also keeps
                // the read below within the text.
                if (i >= s.size() || s[i] == '\n') Fail(file, line, "unterminated string");
                char d = s[i++];
                if (d == '"') {
                    if (i < s.size() && s[i] == '"') { t.text += '"'; ++i; continue; }  // "" is a quote
                    break;
                }
                if (static_cast<unsigned char>(d) >= 0x80)
                    Fail(file, line, "a byte above 0x7F in a string: write Windows-1252 text as \\xHH");
                if (d != '\\') { t.text += d; continue; }
                if (i >= s.size()) Fail(file, line, "unterminated string");
                char e = s[i++];
                switch (e) {
                case 'n': t.text += '\n'; break;
                case 't': t.text += '\t'; break;
                case 'a': t.text += '\a'; break;
                case '\\': t.text += '\\'; break;
                case '"': t.text += '"'; break;
                case 'x': {
                    // Exactly two digits are taken, so \x41B is the byte 0x41 followed by the
                    // letter B. The bounds are tested for each digit, as the text may end right
                    // after the x.
                    int hi = i < s.size() ? HexDigit(s[i]) : -1, lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
                    if (hi < 0 || lo < 0) Fail(file, line, "\\x needs two hex digits");
                    t.text += char(hi * 16 + lo);
                    i += 2;
                    break;
                }
                default:
                    if (e >= '0' && e <= '7') {
                        int v = e - '0';
                        // Up to two more octal digits follow the first: \101 gives 1, then 8, then
                        // 65, the letter A. Three digits can reach 511, hence the check against
                        // 255 that follows.
                        for (int k = 0; k < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k) v = v * 8 + (s[i++] - '0');
                        if (v > 255) Fail(file, line, "octal escape above 255");
                        t.text += char(v);
                        break;
                    }
                    Fail(file, line, std::string("unknown escape \\") + e);
                }
            }
            // The output stores strings zero-terminated, so a zero byte written as \0 or \x00
            // would cut the text short for whoever reads it.
            if (t.text.find('\0') != std::string::npos) Fail(file, line, "a zero byte inside a string");
        } else if (std::string(",|&+-*~(){}").find(c) != std::string::npos) {
            t.kind = Tok::Punct;
            t.text = std::string(1, c);
            ++i;
        } else {
            Fail(file, line, std::string("unexpected character '") + c + "'");
        }
        // Each branch above has either filled the token and moved i past it or thrown, so the loop
        // makes progress on every turn.
        out.push_back(std::move(t));
    }
    // The list ends with an End token, so it is never empty. Parser::Peek depends on that, and its
    // line number places errors about input that stops too early.
    Token end;
    end.line = line;
    out.push_back(end);
    return out;
}

// ---------------------------------------------------------------------------
// Symbols: #define NAME value, from the script and the files it includes.
// A value is kept as its tokens and worked out when a statement uses it,
// so a definition may name another that comes later.
struct Symbol {
    std::vector<Token> tokens;
    std::string where;  // file:line
};

// Load fills the table from the script and, through Directive and Include, from the quoted headers
// it names. The values stay unevaluated until Parser::Value needs them.
class Symbols {
public:
    // By name; a later #define of the same name replaces the earlier one.
    std::map<std::string, Symbol> table;
    // Folders searched in order, after the folder of the including file.
    std::vector<std::string> dirs;

    // Reads the #define lines of a file. In a C++ header everything else is
    // code and is skipped; only the script itself has statements, returned
    // as text with its directives blanked (so line numbers still match).
    std::string Load(const std::string &path, const std::string &text, bool script) {
        std::string rest;
        std::istringstream in(text);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            size_t p = line.find_first_not_of(" \t");
            if (p != std::string::npos && line[p] == '#') {
                // This may recurse through Include into Load for another file, so the symbols of a
                // header enter the table before the next line here is read.
                Directive(path, n, line.substr(p + 1));
                line.clear();
            }
            if (script) rest += line;
            rest += '\n';
        }
        return script ? rest : std::string();
    }

private:
    std::vector<std::string> loading;  // include nesting, to refuse a cycle

    void Directive(const std::string &file, int line, const std::string &d) {
        std::istringstream in(d);
        std::string word;
        in >> word;
        if (word == "define") {
            std::string name;
            in >> name;
            if (name.find('(') != std::string::npos) return;  // a function-like macro: not a value
            std::string value;
            std::getline(in, value);
            size_t comment = value.find("//");
            if (comment != std::string::npos) value.resize(comment);
            try {
                Symbol s{Tokenize(value, file, line), file + ":" + std::to_string(line)};
                // Without its end token, a #define with no value, such as an include guard, is
                // left with an empty list. That is accepted here and refused by Value only if
                // something uses the name.
                s.tokens.pop_back();  // the end token
                table[name] = std::move(s);
            } catch (const Failure &) {
                // A value such as 3.14 has a character that Tokenize refuses. Erasing the name
                // also removes an earlier definition, so a use of it is reported instead of
                // quietly getting the old value.
                table.erase(name);  // not something a script can use
            }
        } else if (word == "include") {
            std::string rest;
            std::getline(in, rest);
            size_t a = rest.find('"'), b = rest.rfind('"');
            if (a == std::string::npos || b == a) return;  // <system> headers are not ours
            Include(file, line, rest.substr(a + 1, b - a - 1));
        }
        // #pragma, #if and the like carry no values.
    }

    // Takes the first candidate that opens: with from "a/b/main.rc" and name "ids.h" that is
    // "a/b/ids.h", then "ids.h" in each of dirs. If none opens, the whole compilation fails,
    // because Directive does not catch this failure.
    void Include(const std::string &from, int line, const std::string &name) {
        std::vector<std::string> tries;
        size_t slash = from.find_last_of('/');
        tries.push_back((slash == std::string::npos ? std::string() : from.substr(0, slash + 1)) + name);
        for (const std::string &d : dirs) tries.push_back(d + "/" + name);
        for (const std::string &path : tries) {
            std::ifstream f(path, std::ios::binary);
            if (!f) continue;
            for (const std::string &l : loading)
                if (l == path) return;
            std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
            // The path stays on the list only while its file is being read, so only a nested
            // include of it is skipped; a second include after that reads it again.
            loading.push_back(path);
            Load(path, text, false);
            loading.pop_back();
            return;
        }
        Fail(from, line, "cannot find \"" + name + "\" to include");
    }
};

// ---------------------------------------------------------------------------
// The parser of statements.
uint16_t Word(int64_t v) { return uint16_t(v & 0xFFFF); }

// A recursive-descent parser with one position in a token list. Run handles the statements of a
// script, while Value builds a small Parser over the tokens of a definition and uses only the
// expression part. The Symbols object is held by reference and must outlive it.
class Parser {
public:
    Parser(std::vector<Token> t, Symbols &s, std::string f) : toks(std::move(t)), syms(s), file(std::move(f)) {}

    // Dialogs and string tables may be mixed in any order. A statement that does not start with
    // STRINGTABLE is taken as a dialog, and Resource reports it if it is something else.
    void Run(std::vector<CompiledDialog> &out, std::vector<CompiledString> &strings) {
        while (Peek().kind != Tok::End) {
            if (IsWord("STRINGTABLE")) StringTable(strings);
            else out.push_back(Resource());
        }
    }

private:
    std::vector<Token> toks;
    size_t pos = 0;
    Symbols &syms;
    std::string file;
    // The names whose definitions are being worked out, outermost first. Each nested Parser gets a
    // copy with one name added, which is how Value notices that A is defined by B and B by A.
    std::vector<std::string> expanding;

    // Positions past the end give the last token, which is End, so callers can look ahead without
    // a bounds check.
    const Token &Peek(size_t ahead = 0) const { return toks[std::min(pos + ahead, toks.size() - 1)]; }
    Token Next() {
        Token t = Peek();
        // The position never leaves the End token, so reading on at the end of the input returns
        // End again.
        if (pos < toks.size() - 1) ++pos;
        return t;
    }
    [[noreturn]] void Error(const std::string &what) { Fail(file, Peek().line, what); }
    bool IsPunct(const char *p) const { return Peek().kind == Tok::Punct && Peek().text == p; }
    // The comparison is exact, so keywords count only in capitals.
    bool IsWord(const char *w) const { return Peek().kind == Tok::Name && Peek().text == w; }
    void Expect(const char *p) {
        if (!IsPunct(p)) Error(std::string("expected '") + p + "'");
        Next();
    }
    void Comma() { Expect(","); }

    // Expressions, in C's precedence for the operators a script uses.
    int64_t Or() {
        int64_t v = And();
        while (IsPunct("|")) { Next(); v |= And(); }
        return v;
    }
    // Each level reads its operands from the next tighter one: Or, And, Add, Mul, Unary. Thus 1 |
    // 2 + 3 * 4 becomes 1 | 14, which is 15.
    int64_t And() {
        int64_t v = Add();
        while (IsPunct("&")) { Next(); v &= Add(); }
        return v;
    }
    int64_t Add() {
        int64_t v = Mul();
        // The loop groups from the left, so 10 - 3 - 2 is 7 - 2 = 5.
        for (;;) {
            if (IsPunct("+")) { Next(); v += Mul(); }
            else if (IsPunct("-")) { Next(); v -= Mul(); }
            else return v;
        }
    }
    int64_t Mul() {
        int64_t v = Unary();
        while (IsPunct("*")) { Next(); v *= Unary(); }
        return v;
    }
    // The recursion lets signs stack, as in ~-1, which is 0. A parenthesis starts again at the
    // loosest level.
    int64_t Unary() {
        if (IsPunct("-")) { Next(); return -Unary(); }
        if (IsPunct("~")) { Next(); return ~Unary(); }
        if (IsPunct("(")) {
            Next();
            int64_t v = Or();
            Expect(")");
            return v;
        }
        Token t = Next();
        if (t.kind == Tok::Number) return t.value;
        if (t.kind == Tok::Name) return Value(t);
        Fail(file, t.line, "expected a number");
    }

    // A defined name's value, worked out from its tokens.
    int64_t Value(const Token &name) {
        auto it = syms.table.find(name.text);
        if (it == syms.table.end()) Fail(file, name.line, name.text + " is not defined (a missing #include?)");
        for (const std::string &e : expanding)
            if (e == name.text) Fail(file, name.line, name.text + " is defined through itself");
        // A copy, because the End token that a Parser needs is added to it and the table must keep
        // the definition as it was read.
        std::vector<Token> body = it->second.tokens;
        if (body.empty()) Fail(file, name.line, name.text + " has no value (" + it->second.where + ")");
        Token end;
        end.line = name.line;
        body.push_back(end);
        Parser sub(std::move(body), syms, file);
        sub.expanding = expanding;
        sub.expanding.push_back(name.text);
        // The definition is evaluated as a unit, as if in parentheses: with A defined as 1 + 2, A
        // * 2 is 6.
        int64_t v = sub.Or();
        // Tokens left over mean the definition is more than one expression, such as 1, 0 or 1 2.
        if (sub.Peek().kind != Tok::End) Fail(file, name.line, name.text + " is not a number (" + it->second.where + ")");
        return v;
    }
    // Looks up a name the script did not write itself, such as WS_CHILD, as if it stood at the
    // current line. The values come from the included headers, so a script with dialogs must
    // include definitions of the styles used here.
    int64_t Named(const char *name) {
        Token t;
        t.kind = Tok::Name;
        t.text = name;
        t.line = Peek().line;
        return Value(t);
    }

    // A style: terms joined by '|'; "NOT term" clears those bits from the
    // defaults and from what came before.
    uint32_t Style(uint32_t defaults) {
        uint32_t v = defaults;
        for (;;) {
            if (IsWord("NOT")) {
                Next();
                // NOT takes just one operand, so several bits need parentheses. From defaults of
                // 5, NOT 1 | 8 first clears bit 0, giving 4, then adds 8, giving 12.
                v &= ~uint32_t(Unary());
            } else {
                // Reads with And rather than Or, which would swallow the '|' and then fail on a
                // NOT after it.
                v |= uint32_t(And());
            }
            if (!IsPunct("|")) return v;
            Next();
        }
    }

    std::string String(const char *what) {
        if (Peek().kind != Tok::String) Error(std::string("expected ") + what + " in quotes");
        return Next().text;
    }

    // ---- output
    static void W16(std::vector<uint8_t> &b, uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
    // Low word first, and W16 puts the low byte first: 0x12345678 is written as 78 56 34 12.
    static void W32(std::vector<uint8_t> &b, uint32_t v) { W16(b, uint16_t(v)); W16(b, uint16_t(v >> 16)); }
    static void Sz(std::vector<uint8_t> &b, const std::string &s) { b.insert(b.end(), s.begin(), s.end()); b.push_back(0); }

    // One control as parsed, kept until all are read because the template holds their number
    // before the first of them.
    struct Item {
        int64_t x, y, cx, cy, id;
        uint32_t style;
        int classOrdinal;          // 0x80.. for the system's classes, else 0
        std::string className;
        bool textIsOrdinal = false;
        uint16_t textOrdinal = 0;
        std::string text;
    };

    // The position in the list gives the ordinal, so the order must stay: BUTTON is 0x80 and
    // SCROLLBAR, at index 4, is 0x84. Case is ignored, and 0 means a class that is written by
    // name.
    static int ClassOrdinal(const std::string &name) {
        static const char *kClasses[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
        std::string up;
        for (char c : name) up += char(std::toupper(static_cast<unsigned char>(c)));
        for (int i = 0; i < 6; ++i)
            if (up == kClasses[i]) return 0x80 + i;
        return 0;
    }

    // The statements that make a control, with the class and styles the
    // resource compiler gives each; every control is also WS_CHILD and
    // WS_VISIBLE.
    struct Kind {
        // A null style entry means there is no second default. The names are resolved through
        // Named when a control uses them. With text false, the statement goes straight to the id.
        const char *keyword;
        const char *className;
        const char *style[2];   // names of the default style bits
        bool text;
    };
    static const Kind *FindKind(const std::string &k) {
        static const Kind kKinds[] = {
            {"LTEXT", "Static", {"SS_LEFT", "WS_GROUP"}, true},
            {"RTEXT", "Static", {"SS_RIGHT", "WS_GROUP"}, true},
            {"CTEXT", "Static", {"SS_CENTER", "WS_GROUP"}, true},
            {"ICON", "Static", {"SS_ICON", nullptr}, true},
            {"PUSHBUTTON", "Button", {"BS_PUSHBUTTON", "WS_TABSTOP"}, true},
            {"DEFPUSHBUTTON", "Button", {"BS_DEFPUSHBUTTON", "WS_TABSTOP"}, true},
            {"CHECKBOX", "Button", {"BS_CHECKBOX", "WS_TABSTOP"}, true},
            {"AUTOCHECKBOX", "Button", {"BS_AUTOCHECKBOX", "WS_TABSTOP"}, true},
            {"GROUPBOX", "Button", {"BS_GROUPBOX", nullptr}, true},
            {"EDITTEXT", "Edit", {"ES_LEFT", "WS_BORDER"}, false},
            {"SCROLLBAR", "ScrollBar", {"SBS_HORZ", nullptr}, false},
        };
        for (const Kind &kind : kKinds)
            if (k == kind.keyword) return &kind;
        return nullptr;
    }

    // Fills either the string or the ordinal; textIsOrdinal tells Resource which of them to write.
    void Text(Item &it) {
        if (Peek().kind == Tok::String) {
            it.text = Next().text;
        } else {
            // A number names a resource (an icon) by its ordinal.
            it.textIsOrdinal = true;
            it.textOrdinal = Word(Or());
        }
    }

    Item Control() {
        Token k = Next();
        if (k.kind != Tok::Name) Fail(file, k.line, "expected a control statement or END");
        uint32_t base = uint32_t(Named("WS_CHILD") | Named("WS_VISIBLE"));
        // Zero-initialized, so an ICON without a size gets cx and cy of 0.
        Item it{};
        if (k.text == "CONTROL") {
            Text(it);
            Comma();
            it.id = Or();
            Comma();
            if (Peek().kind != Tok::String && Peek().kind != Tok::Name) Error("expected a class name");
            it.className = Next().text;
            it.classOrdinal = ClassOrdinal(it.className);
            Comma();
            // CONTROL must spell out its style, and only WS_CHILD and WS_VISIBLE are there
            // beforehand; NOT WS_VISIBLE can still take the latter away.
            it.style = Style(base);
            Comma();
            it.x = Or(); Comma(); it.y = Or(); Comma(); it.cx = Or(); Comma(); it.cy = Or();
            return it;
        }
        const Kind *kind = FindKind(k.text);
        if (!kind) Fail(file, k.line, "unknown control statement " + k.text);
        uint32_t defaults = base;
        for (const char *s : kind->style)
            if (s) defaults |= uint32_t(Named(s));
        // The table has room for two default styles, and EDITTEXT needs this third one.
        if (k.text == "EDITTEXT") defaults |= uint32_t(Named("WS_TABSTOP"));
        it.className = kind->className;
        it.classOrdinal = ClassOrdinal(it.className);
        if (kind->text) {
            Text(it);
            Comma();
        }
        it.id = Or();
        Comma();
        it.x = Or(); Comma(); it.y = Or();
        bool optionalSize = k.text == "ICON";
        // For an ICON, a comma after y announces the size, so a style can follow only once cx and
        // cy are given.
        if (!optionalSize || IsPunct(",")) {
            Comma(); it.cx = Or(); Comma(); it.cy = Or();
        }
        it.style = defaults;
        if (IsPunct(",")) {
            Next();
            // The defaults are passed in, so the script's terms add to them and NOT can clear
            // them.
            it.style = Style(defaults);
        }
        return it;
    }

    // Words accepted between the resource type and its contents; both callers skip them, and they
    // do not change the output.
    static bool IsLoadOption(const std::string &w) {
        for (const char *o : {"DISCARDABLE", "MOVEABLE", "FIXED", "PURE", "IMPURE", "PRELOAD", "LOADONCALL"})
            if (w == o) return true;
        return false;
    }

    // STRINGTABLE [options] BEGIN id[,] "text" ... END
    void StringTable(std::vector<CompiledString> &out) {
        Next();
        while (Peek().kind == Tok::Name && IsLoadOption(Peek().text)) Next();
        if (IsWord("BEGIN") || IsPunct("{")) Next();
        else Error("expected BEGIN");
        while (!IsWord("END") && !IsPunct("}")) {
            // Without this check, input that stops inside the table would be reported as a bad
            // number instead of a lost END.
            if (Peek().kind == Tok::End) Error("missing END");
            int line = Peek().line;
            int64_t id = Or();
            if (id < 0 || id > 0xFFFF) Fail(file, line, "a string id must be 0..65535");
            if (IsPunct(",")) Next();
            std::string text = String("the string's text");
            // The list starts with the strings the caller of CompileScript already had, so an id
            // repeated in another script is refused too.
            for (const CompiledString &s : out)
                if (s.id == id) Fail(file, line, "string " + std::to_string(id) + " is defined twice");
            out.push_back(CompiledString{Word(id), std::move(text)});
        }
        Next();
    }

    CompiledDialog Resource() {
        CompiledDialog d;
        Token name = Next();
        if (name.kind == Tok::Number) {
            d.id = Word(name.value);
        } else if (name.kind == Tok::Name && syms.table.count(name.text)) {
            // A defined name is tried before a plain one: if ABOUT is defined as 100 the dialog
            // gets id 100, otherwise the name "ABOUT".
            d.id = Word(Value(name));
        } else if (name.kind == Tok::Name || name.kind == Tok::String) {
            for (char c : name.text) d.name += char(std::toupper(static_cast<unsigned char>(c)));
            if (d.name.empty()) Fail(file, name.line, "an empty resource name");
        } else {
            Fail(file, name.line, "expected a resource name or number");
        }
        if (!IsWord("DIALOG")) Error("only DIALOG resources and STRINGTABLE are written in a script");
        Next();
        while (Peek().kind == Tok::Name && IsLoadOption(Peek().text)) Next();
        int64_t x = Or(); Comma();
        int64_t y = Or(); Comma();
        int64_t cx = Or(); Comma();
        int64_t cy = Or();

        // The style used when the script has no STYLE statement.
        uint32_t style = uint32_t(Named("WS_POPUP") | Named("WS_BORDER") | Named("WS_SYSMENU"));
        bool hasStyle = false, hasCaption = false, hasFont = false;
        std::string caption, face, className, menu;
        int64_t points = 0;
        // These statements may come in any order. A repeated one replaces the earlier value,
        // except STYLE, whose terms are added. The first other token ends the loop and has to open
        // the body.
        for (;;) {
            if (IsWord("STYLE")) {
                Next();
                // The first STYLE starts from 0 and so drops the default popup style; a further
                // one builds on what the earlier ones gave.
                style = Style(hasStyle ? style : 0);
                hasStyle = true;
            } else if (IsWord("CAPTION")) {
                Next();
                caption = String("the caption");
                hasCaption = true;
            } else if (IsWord("FONT")) {
                Next();
                points = Or();
                Comma();
                face = String("the font's face name");
                hasFont = true;
            } else if (IsWord("CLASS")) {
                Next();
                className = String("the class name");
            } else if (IsWord("MENU")) {
                Next();
                Token m = Next();
                if (m.kind != Tok::Name && m.kind != Tok::String) Fail(file, m.line, "expected a menu name");
                menu = m.text;
            } else {
                break;
            }
        }
        // Added after the loop, so a later STYLE statement cannot lose these bits.
        if (hasCaption) style |= uint32_t(Named("WS_CAPTION"));
        if (hasFont) style |= uint32_t(Named("DS_SETFONT"));

        if (IsWord("BEGIN") || IsPunct("{")) Next();
        else Error("expected BEGIN");
        std::vector<Item> items;
        while (!IsWord("END") && !IsPunct("}")) {
            if (Peek().kind == Tok::End) Error("missing END");
            items.push_back(Control());
        }
        Next();
        // The template holds the count in a single byte, so 256 controls would be written as 0.
        if (items.size() > 255) Error("more than 255 controls in one dialog");

        // From here the template is written field by field. The order and widths are the format
        // itself, with no padding between fields.
        std::vector<uint8_t> &b = d.data;
        W32(b, style);
        b.push_back(uint8_t(items.size()));
        // Word keeps the low 16 bits, so a coordinate of -1 is written as 0xFFFF.
        W16(b, Word(x)); W16(b, Word(y)); W16(b, Word(cx)); W16(b, Word(cy));
        Sz(b, menu);
        Sz(b, className);
        Sz(b, caption);
        // The font fields exist only together with DS_SETFONT, which tells a reader of the
        // template to expect them here.
        if (hasFont) {
            W16(b, Word(points));
            Sz(b, face);
        }
        for (const Item &it : items) {
            W16(b, Word(it.x)); W16(b, Word(it.y)); W16(b, Word(it.cx)); W16(b, Word(it.cy));
            W16(b, Word(it.id));
            W32(b, it.style);
            // A system class takes one byte of 0x80 or more in place of a name; another class is
            // written as a zero-terminated string.
            if (it.classOrdinal) b.push_back(uint8_t(it.classOrdinal));
            else Sz(b, it.className);
            if (it.textIsOrdinal) {
                // The byte 0xFF marks an ordinal instead of text: icon 5 is written as FF 05 00.
                b.push_back(0xFF);
                W16(b, it.textOrdinal);
            } else {
                Sz(b, it.text);
            }
            b.push_back(0);  // no creation data
        }
        return d;
    }
};

}  // namespace

bool CompileScript(const std::string &text, const std::string &fileName, const std::vector<std::string> &includeDirs,
                   std::vector<CompiledDialog> &dialogs, std::vector<CompiledString> &strings, std::string &why) {
    try {
        Symbols syms;
        syms.dirs = includeDirs;
        // All directives are read before any statement is parsed, so a #define may stand below the
        // dialog that uses it.
        std::string statements = syms.Load(fileName, text, true);
        Parser p(Tokenize(statements, fileName, 1), syms, fileName);
        std::vector<CompiledDialog> newDialogs;
        // Run works on a copy of the strings and a new list of dialogs, and the caller's lists
        // change only after it succeeds. A script that fails to compile leaves both as they were.
        std::vector<CompiledString> newStrings = strings;
        p.Run(newDialogs, newStrings);
        dialogs.insert(dialogs.end(), newDialogs.begin(), newDialogs.end());
        strings = std::move(newStrings);
        return true;
    } catch (const Failure &f) {
        why = f.why;
        return false;
    }
}

bool CompileDialogScript(const std::string &text, const std::string &fileName,
                         const std::vector<std::string> &includeDirs, std::vector<CompiledDialog> &out,
                         std::string &why) {
    std::vector<CompiledString> strings;
    if (!CompileScript(text, fileName, includeDirs, out, strings, why)) return false;
    // Strings have no place in this function's result, so a script that defines some is refused
    // rather than losing them unnoticed.
    if (strings.empty()) return true;
    why = fileName + ": a STRINGTABLE in a script of dialogs only";
    return false;
}

}  // namespace rescomp
