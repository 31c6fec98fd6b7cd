#!/usr/bin/env python3
"""Keeps one naming style for the data members of each class under src/.

A class marks its members either with a leading underscore (`_count`, as the scene files' field
names are written) or with a trailing one (`count_`), never both. Unmarked names stay allowed
beside either: constants (`kName`, `static constexpr`), PascalCase members the scene and event
formats name (`HeadButtons`, `Changed`) and plain camelCase fields of data-like types.

  tools/check_member_names.py            report classes that mix the two and exit 1 if any do
  tools/check_member_names.py --list     also print each class's style
  tools/check_member_names.py --self-test   check the scan itself on small classes

The scan reads declarations at the top level of each class or struct body (skipping function
bodies, nested types' bodies and comments); it is a text scan, not a compiler, so it errs on the
side of reading too little rather than reporting a member that is not one.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CLASS_HEAD = re.compile(r"\b(class|struct)\s+([A-Za-z_]\w*)\s*(?:final\s*)?(?::[^;{()]*)?\{")
# The last identifier before `=`, `{`, `;`, `[` or `,` in a declaration without parentheses
# (those are functions, or members initialised by a call, which are read separately).
IDENT = re.compile(r"[A-Za-z_]\w*")


def strip_comments_and_strings(text):
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            chunk = text[i : n if j < 0 else j + 2]
            out.append("\n" * chunk.count("\n"))
            i = n if j < 0 else j + 2
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        elif c == "#":
            # preprocessor lines (line continuations included)
            j = i
            while True:
                k = text.find("\n", j)
                if k < 0:
                    j = n
                    break
                if text[k - 1] == "\\":
                    j = k + 1
                    continue
                j = k
                break
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def matching_brace(text, open_index):
    depth = 0
    for i in range(open_index, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i
    return len(text)


def top_level_statements(body):
    """Statements at depth 0 of a class body; brace blocks (function bodies, nested types,
    brace initialisers) are kept as `{}` so a member's `{0.0f}` still reads as a declaration."""
    statements, current, i = [], [], 0
    while i < len(body):
        c = body[i]
        if c == "{":
            end = matching_brace(body, i)
            current.append("{}")
            i = end + 1
            # A function body or a nested type's body ends the statement unless a `;` follows.
            rest = body[i:].lstrip()
            if not rest.startswith(";") and not rest.startswith(",") and "(" in "".join(current):
                statements.append("".join(current))
                current = []
            continue
        if c == ";":
            statements.append("".join(current))
            current = []
        elif c == ":" and body[i - 1 : i + 1] != "::" and body[i : i + 2] != "::":
            # access labels: `public:` etc.
            word = "".join(current).strip()
            if word in ("public", "private", "protected"):
                current = []
                i += 1
                continue
            current.append(c)
        else:
            current.append(c)
        i += 1
    return statements


SKIP_START = ("using ", "typedef ", "friend ", "template", "enum ", "enum class", "class ", "struct ",
              "union ", "static_assert", "TS_", "operator")


def member_names(statement):
    s = " ".join(statement.split())
    if not s or s.startswith(SKIP_START) or "static constexpr" in s or "static const " in s:
        return []
    if s.startswith("static "):
        s = s[len("static "):]
    # drop brace and `=` initialisers, keep the declarator list
    s = re.sub(r"\{\}", "", s)
    parts = [p.split("=")[0] for p in split_top_commas(s)]
    if "(" in parts[0]:
        return []  # a function, a constructor, or a member set by a call: not read
    names = []
    for index, part in enumerate(parts):
        part = re.sub(r"\[[^\]]*\]", "", part).strip()
        idents = IDENT.findall(part)
        if not idents:
            continue
        if index == 0 and len(idents) < 2:
            return []  # no type before the name: not a declaration
        names.append(idents[-1])
    return names


def split_top_commas(s):
    parts, depth, current = [], 0, []
    for c in s:
        if c in "<([":
            depth += 1
        elif c in ">)]":
            depth -= 1
        if c == "," and depth == 0:
            parts.append("".join(current))
            current = []
        else:
            current.append(c)
    parts.append("".join(current))
    return parts


def classes(text):
    for m in CLASS_HEAD.finditer(text):
        open_index = m.end() - 1
        close = matching_brace(text, open_index)
        yield m.group(2), text[open_index + 1 : close], text.count("\n", 0, m.start()) + 1


def style(name):
    if name.startswith("_"):
        return "leading"
    if name.endswith("_"):
        return "trailing"
    return None


def scan(files):
    problems, listing = [], []
    for path in files:
        p, l = scan_text(path.read_text(encoding="utf-8"), str(path.relative_to(ROOT)))
        problems += p
        listing += l
    return problems, listing


def scan_text(source, file_name):
    problems, listing = [], []
    if True:
        text = strip_comments_and_strings(source)
        for name, body, line in classes(text):
            # Macros that declare a component's boilerplate end without a semicolon.
            body = re.sub(r"\bTS_[A-Z_]+\([^()]*\)", ";", body)
            members = [n for st in top_level_statements(body) for n in member_names(st)]
            leading = [n for n in members if style(n) == "leading"]
            trailing = [n for n in members if style(n) == "trailing"]
            where = f"{file_name}:{line}: {name}"
            if leading and trailing:
                problems.append(f"{where}: members {', '.join(leading)} lead with an underscore but "
                                f"{', '.join(trailing)} trail one")
            listing.append(f"{where}: {'leading' if leading else 'trailing' if trailing else 'unmarked'}"
                           f" ({len(members)} members)")
    return problems, listing


# (source, classes the scan must report as mixed)
SELF_TEST = [
    ("class A : public Component {\n    TS_COMPONENT(A)\npublic:\n    Ref<Text> _label;\n"
     "    void Show() { count_ = 1; }\nprivate:\n    int count_ = 0;\n};\n", {"A"}),
    ("struct B {\n    float x = 0, y_ = 0;\n    int _n{3};\n};\n", {"B"}),
    ("class C {\n    EventHandle a_, _b;\n};\n", {"C"}),
    ("class D {\npublic:\n    std::vector<Ref<Button>> HeadButtons;\n    static constexpr int kMax_ = 2;\n"
     "    Event<> Changed;\n    bool _open = false;\n    // old_ name in a comment\n"
     "    void F(int arg_) { int local_ = arg_; (void)local_; }\n"
     "    struct Inner { int value_ = 0; };\n    const char* s = \"text_;\";\n};\n", set()),
    ("class E {\n    int depth_ = 0;\n    glm::vec2 centre_{0.0f};\n};\n", set()),
]


def self_test():
    failures = 0
    for source, wanted in SELF_TEST:
        problems, _ = scan_text(source, "case.h")
        found = {p.split(": ")[1] for p in problems}
        if found != wanted:
            failures += 1
            print(f"scan reported {sorted(found)} where {sorted(wanted)} mix styles in:\n{source}")
    return 1 if failures else 0


def main(argv):
    if "--self-test" in argv:
        return self_test()
    files = sorted(p for p in (ROOT / "src").rglob("*") if p.suffix in (".h", ".cpp"))
    problems, listing = scan(files)
    if "--list" in argv:
        print("\n".join(listing))
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} classes mix two member naming styles; pick the one most of the class uses")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
