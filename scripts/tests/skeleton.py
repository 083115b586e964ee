#!/usr/bin/env python3
"""Checks the tree against the rules STYLE.md and MorrowCore/Client/README.md
write down: the connector skeleton's folders and files (and that the skeleton's table
names only files that exist), the forbidden forms (a second way of doing
what has one way), and the include cycles between the folders of every
library.

What the tree did otherwise when a rule was written stands in
scripts/tests/skeleton-allowed.txt; anything beyond it fails, so a new copy
or a second way is caught at the change that adds it.

  scripts/tests/skeleton.py                    check (exit 1 on a finding)
  scripts/tests/skeleton.py --root DIR         check another checkout
  scripts/tests/skeleton.py --root scripts/tests/style-fixtures --expect
                                               the check of the check: the
                                               fixture tree's planted forms,
                                               listed in its expected.txt,
                                               are found, each by its rule,
                                               and nothing else is
  scripts/tests/skeleton.py --write-allowed    rewrite the list's entries from
                                               the tree (after a merge; read
                                               the diff before committing it)
  scripts/tests/skeleton.py --jobs N           the per-file readers in N
                                               processes (default up to 4)

Every file is read once; the passes over its text (comments dropped,
literals emptied) are made once and shared by the readers, and a reader's
pattern runs only on a text holding one of its words.
"""
import argparse
import collections
import functools
import multiprocessing
import os
import pickle
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ALLOWED_FILE = os.path.join(HERE, "skeleton-allowed.txt")
ENTRIES_MARK = "# ---- entries"

CONNECTORS = "Shared/QBSharedOSX/Connectors"
QBSHARED = "Shared/QBSharedOSX"
LIBRARY_ROOTS = ["QBCore", "MorrowHelpers", "MorrowCore", "MorrowResources", "QBNXMultiCursorTextView",
                 "QBColorPickerBar", "Shared"]
# The skeleton's folders (MorrowCore/Client/README.md, "The skeleton").
SKELETON_FOLDERS = {
    "Client", "Connection", "Escaping", "Queries", "Resources", "Version", "Autocomplete", "Grid", "Import",
    "Scripts", "Export", "Designer", "Operations", "Samples", "Tree", "ConnectionWindow", "Registration", "tests",
}
SOURCE_EXT = (".h", ".cpp")

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', re.M)


def rel(root, path):
    return os.path.relpath(path, root).replace(os.sep, "/")


def sources(root, top, tests=False):
    base = os.path.join(root, top)
    for directory, folders, files in os.walk(base):
        folders[:] = sorted(f for f in folders if f != "build" and not f.startswith(".")
                            and (tests or f != "tests"))
        for name in sorted(files):
            if name.endswith(SOURCE_EXT):
                yield os.path.join(directory, name)


def library_sources(root, tests=False):
    for top in LIBRARY_ROOTS:
        yield from sources(root, top, tests)


@functools.lru_cache(maxsize=None)
def read(path):
    # Every reader reads the same files: each is read once.
    with open(path, encoding="utf-8", errors="replace") as handle:
        return handle.read()


@functools.lru_cache(maxsize=None)
def without_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


class Findings:
    def __init__(self):
        self.counts = collections.Counter()
        self.details = collections.defaultdict(list)

    def add(self, rule, item, detail=""):
        self.counts[(rule, item)] += 1
        if detail:
            self.details[(rule, item)].append(detail)


def connector_rules(root, found):
    base = os.path.join(root, CONNECTORS)
    if not os.path.isdir(base):
        return
    for name in sorted(os.listdir(base)):
        folder = os.path.join(base, name)
        if not os.path.isdir(folder):
            continue
        here = f"{CONNECTORS}/{name}"
        cmake = os.path.join(folder, "CMakeLists.txt")
        text = read(cmake) if os.path.exists(cmake) else ""
        if not re.search(r"\bmorrow_add_connector\(\s*" + re.escape(name) + r"\s", text):
            found.add("connector-cmake", here, f"{here}/CMakeLists.txt does not call morrow_add_connector({name} ...)")
        for ext in SOURCE_EXT:
            if not os.path.exists(os.path.join(folder, name + "Registration" + ext)):
                found.add("connector-registration", here, f"{here}/{name}Registration{ext} is missing")
        allowed_root = {"CMakeLists.txt", f"{name}Registration.h", f"{name}Registration.cpp", f"{name}.qrc"}
        for entry in sorted(os.listdir(folder)):
            path = os.path.join(folder, entry)
            if os.path.isdir(path):
                if entry not in SKELETON_FOLDERS:
                    found.add("connector-folder", f"{here}/{entry}")
            elif entry not in allowed_root:
                found.add("connector-root-file", f"{here}/{entry}")
        # One public class per header, named after it: an exported one, or
        # one another file pair of the connector (its tests included) names.
        words = {path: identifiers(path) for path in sources(root, here, tests=True)}
        for path in sources(root, here):
            if not path.endswith(".h"):
                continue
            stem = os.path.basename(path)[:-2]
            text = without_strings(without_comments(read(path)))
            classes = list(scoped_classes(text))
            owner_body = next((body for namespaces, name, _, body in classes if name == stem and not any(namespaces)), None)
            folder = os.path.dirname(path)
            pair = {path, path[:-2] + ".cpp"} | {other for other in words if os.path.dirname(other) == folder
                                                  and os.path.basename(other).startswith(stem) and other.endswith(".cpp")
                                                  and os.path.basename(other)[len(stem):len(stem) + 1].isupper()}
            for namespaces, defined, exported, body in classes:
                if defined == stem or None in namespaces or "::" in defined:
                    continue
                if not exported and not any(defined in names for other, names in words.items() if other not in pair):
                    continue
                # A value or an interface of the header's class, which names it, may share its file.
                rest = owner_body if owner_body is not None else text.replace(body, "")
                named = defined.startswith(stem) or names_class(defined, rest, text)
                members = class_members(body)
                if named and (is_interface(members) or is_value(defined, members)):
                    continue
                found.add("public-class-file", f"{rel(root, path)} " + "::".join([n for n in namespaces if n] + [defined]))


README = "MorrowCore/Client/README.md"


def skeleton_section(root):
    text = read(os.path.join(root, README))
    start = text.index("## The skeleton")
    end = text.find("\n## ", start + 1)
    return text[start:end if end >= 0 else len(text)]


def outside_parentheses(cell):
    """The cell without what stands in parentheses (the members a kit base offers)."""
    depth, kept = 0, []
    for char in cell:
        if char == "(":
            depth += 1
        elif char == ")":
            depth = max(0, depth - 1)
        elif depth == 0:
            kept.append(char)
    return "".join(kept)


def skeleton_table_rule(root, found):
    """Every folder, file and kit class the skeleton's table names, and every
    path its walks name, exists: a folder of the skeleton in some connector,
    a connector's file (<E> standing for its prefix, … for any name) in one
    of the row's folders, a kit class in a header of its name or declared in
    one."""
    if not os.path.exists(os.path.join(root, README)):
        return
    section = skeleton_section(root)
    connectors = os.path.join(root, CONNECTORS)
    files = []
    for path in library_sources(root):
        files.append(rel(root, path))
    for directory, _, names in os.walk(connectors):
        files += [rel(root, os.path.join(directory, name)) for name in names if name.endswith(".json")]
    stems = {os.path.splitext(os.path.basename(name))[0] for name in files}
    declared = set()
    for name in files:
        if name.endswith(".h"):
            declared.update(re.findall(r"^(?:template\s*<[^;{]*>\s*)?(?:class|struct)\s+(?:[A-Z0-9_]+_EXPORT\s+)?(\w+)\s*[:{<]",
                                       read(os.path.join(root, name)), re.M))
    for line in section.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if not line.startswith("| ") or len(cells) != 4 or cells[0] == "Concern":
            continue
        concern, folder_cell, file_cell, kit_cell = cells
        folders = [name.rstrip("/") for name in re.findall(r"`([^`]+/)`", folder_cell)]
        for folder in folders:
            if folder not in SKELETON_FOLDERS or not any(
                    os.path.isdir(os.path.join(connectors, connector, folder)) for connector in os.listdir(connectors)):
                found.add("skeleton-table", f"{concern}: {folder}/", f"no connector has the folder {folder}/")
        for name in re.findall(r"`([^`]+)`", outside_parentheses(file_cell)):
            if "<E>" not in name:
                continue
            stem = re.escape(re.sub(r"\.\w+$", "", name)).replace(re.escape("<E>"), r"\w+").replace(re.escape("…"), r"\w*")
            pattern = re.compile(CONNECTORS + r"/\w+/(" + "|".join(map(re.escape, folders)) + r")/" + stem + r"\.(h|json)$")
            if not any(pattern.match(name_) for name_ in files):
                found.add("skeleton-table", f"{concern}: {name}", f"no connector has {name} in " + ", ".join(folders))
        for name in re.findall(r"`([^`]+)`", outside_parentheses(kit_cell)):
            base = re.split(r"[<(:]", name)[0].strip()
            if base and base not in stems and base not in declared:
                found.add("skeleton-table", f"{concern}: {name}", f"{base} is no file and no class of the libraries")
    # The walks below the table name paths of connectors.
    for name in re.findall(r"`(Morrow\w+/[^`]+)`", section):
        path = os.path.join(connectors, name)
        if not (os.path.exists(path) or any(os.path.exists(path + ext) for ext in (".h", ".json"))):
            found.add("skeleton-table", name, f"{CONNECTORS}/{name} does not exist")


# Names defined at file scope, for the rule that two files of a library never share one.
@functools.lru_cache(maxsize=None)
def without_strings(text):
    """The text with its string and character literals emptied."""
    text = re.sub(r'R"(\w*)\((?:.|\n)*?\)\1"', '""', text)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)
    return re.sub(r"'(?:\\.|[^'\\\n])+'", "''", text)


def anonymous_namespaces(text):
    """Yields (prefix, body) for each anonymous namespace, with the named namespaces around it."""
    if not re.search(r"namespace\s*\{", text):
        return
    stack = []  # (name or None, depth, where its body starts)
    depth = 0
    token = re.compile(r"\bnamespace\s+(\w+(?:::\w+)*)?\s*\{|[{}]")
    for m in token.finditer(text):
        if m.group(0).startswith("namespace"):
            depth += 1
            stack.append((m.group(1), depth, m.end()))
        elif m.group(0) == "{":
            depth += 1
        else:
            if stack and stack[-1][1] == depth:
                name, _, start = stack.pop()
                if name is None:
                    prefix = "::".join(n for n, _, _ in stack if n)
                    yield prefix, text[start:m.start()]
            depth -= 1

BRACE = re.compile(r"[{}]")


class _Blanked:
    """NOT_LINE_BREAK.sub(" ", text): the text with every character but its line breaks made a space."""
    @staticmethod
    def sub(_, text):
        if "\n" not in text:
            return " " * len(text)
        return "\n".join(" " * len(line) for line in text.split("\n"))


NOT_LINE_BREAK = _Blanked()


def at_own_depth(body):
    """The body's text at its own depth (nested braces blanked)."""
    out, depth, last = [], 0, 0
    for m in BRACE.finditer(body):
        segment = body[last:m.start()]
        out.append(segment if depth == 0 else NOT_LINE_BREAK.sub(" ", segment))
        if m.group(0) == "{":
            depth += 1
            out.append("{" if depth == 1 else " ")
        else:
            depth -= 1
            out.append("}" if depth == 0 else " ")
        last = m.end()
    segment = body[last:]
    out.append(segment if depth == 0 else NOT_LINE_BREAK.sub(" ", segment))
    return "".join(out)


NAME_FORMS = [
    re.compile(r"^(?:template\s*<[^>]*>\s*)?(?:class|struct|union)\s+(\w+)\s*(?:final\s*)?[:{]", re.M),
    re.compile(r"^(?:using)\s+(\w+)\s*=", re.M),
    re.compile(r"^[ \t]*enum\s+(?:class\s+|struct\s+)?(\w+)", re.M),
    # a function: a return type, a name, parameters, a body
    re.compile(r"^(?!return\b|else\b|if\b|for\b|while\b|switch\b)(?:[\w:<>,*&~]+[ \t*&]+)+(\w+)\s*\([^;{}]*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:->\s*[\w:<>*& ]+)?\{", re.M),
    # a variable or constant
    re.compile(r"^(?:static\s+|inline\s+|thread_local\s+)*(?:const\s+|constexpr\s+)(?:[\w:<>,*& ]+?)\s+(\w+)\s*(?:\[[^\]]*\]\s*)?[=({;]", re.M),
    re.compile(r"^(?:static\s+)?(?:std::|Q)\w+(?:<[^;{}()]*>)?\s+(\w+)\s*[=({;]", re.M),
    # a plain variable of any type, const or not (int, bool, a pointer, a class's own type)
    re.compile(r"^(?:static\s+|inline\s+|thread_local\s+)*(?!(?:return|using|typedef|namespace|extern|friend|template|class"
               r"|struct|enum|union|goto|delete|throw)\b)[A-Za-z_][\w:]*(?:<[^;{}()]*>)?(?:\s*[*&]+\s*|\s+)(\w+)\s*"
               r"(?:\[[^\]]*\]\s*)?(?:=(?!=)|\{|;)", re.M),
]
# An unscoped enum's body: named or not, its underlying type of any spelling
# (std::uint8_t, unsigned char), a typedef's, indented or not.
ENUMERATORS = re.compile(r"(?<!\w)(?:typedef\s+)?enum\s+(?!class\b|struct\b)(?:\[\[[^\]]*\]\]\s*)?(?:\w+\s*)?"
                         r"(?:\[\[[^\]]*\]\]\s*)?(?::\s*[\w:]+(?:\s+[\w:]+)*\s*)?\{([^}]*)\}")


def unscoped_enums(flat):
    """The unscoped enums that start a line of the flattened text."""
    if "enum" not in flat:
        return
    for m in ENUMERATORS.finditer(flat):
        if not flat[flat.rfind("\n", 0, m.start()) + 1:m.start()].strip():
            yield m


def file_scope_names(text):
    """The names a file defines at file scope: in an anonymous namespace
    (led by the named namespaces around it), or static outside any."""
    text = without_strings(without_comments(text))
    # A return type on a line of its own before the name is still one definition.
    text = re.sub(r"(?m)^([\w:<>,*& \t]*[\w>*&])[ \t]*\n(?=\w+\s*\()", lambda m: m.group(1) + " ", text)
    found = set()
    for prefix, body in anonymous_namespaces(text):
        flat = at_own_depth(body)
        # One declaration a line, at its start, however the namespace is laid
        # out ("namespace { bool warnedOnce = false; }" on one line).
        lines = re.sub(r";[ \t]*", ";\n", flat.lstrip(" \t"))
        for form in NAME_FORMS:
            for m in form.finditer(lines):
                found.add((prefix + "::" if prefix else "") + m.group(1))
        for m in unscoped_enums(flat):
            # The enumerators, from the text the flattening blanked (it keeps every offset).
            for e in body[m.start(1):m.end(1)].split(","):
                e = e.split("=")[0].strip()
                if e:
                    found.add((prefix + "::" if prefix else "") + e)
    # static functions and variables outside any namespace block, at column 0
    flat = at_own_depth(text)
    # a constant outside any namespace block, whose linkage is the file's too
    for m in NAME_FORMS[4].finditer(flat):
        if not re.match(r"\s*(?:extern|inline)\b", m.group(0)):
            found.add(m.group(1))
    for m in re.finditer(r"^static\s+(?:inline\s+|const\s+|constexpr\s+)*[\w:<>,*& ]+?\b(\w+)\s*(?:\(|=|\[|\{|;)", flat, re.M):
        found.add(m.group(1))
    # an unscoped enum's enumerators outside any namespace block: a batch
    # puts them in one scope with the other files' as well
    for m in unscoped_enums(flat):
        for e in text[m.start(1):m.end(1)].split(","):
            e = e.split("=")[0].strip()
            if e:
                found.add(e)
    return found


def file_scope_names_of(path):
    return sorted(file_scope_names(read(path)))


def file_scope_rule(root, found):
    # Two files of one library (or of one test program) never define the
    # same name at file scope: in a unity batch they are one file.
    for library in libraries(root):
        for unit, tests in ((library, False), (f"{library}/tests", True)):
            owners = collections.defaultdict(list)
            if not os.path.isdir(os.path.join(root, unit)):
                continue
            paths = []
            for path in sources(root, unit, tests=tests):
                name = rel(root, path)
                # QBShared's Connectors/ are libraries of their own.
                if not path.endswith(".cpp") or (library == QBSHARED and name.startswith(CONNECTORS + "/")):
                    continue
                paths.append(path)
            for path, names in zip(paths, per_file(file_scope_names_of, ((path,) for path in paths))):
                for defined in names:
                    owners[defined].append(rel(root, path))
            for defined, files in sorted(owners.items()):
                if len(files) > 1:
                    found.add("file-scope-name-twice", f"{unit}: {defined}", ", ".join(files))


def one_class_of_a_name_rule(root, found):
    # A type another library already has is included from there, not declared again.
    folders = sorted(libraries(root), key=len, reverse=True)
    owners = collections.defaultdict(set)
    definition = re.compile(r"^(?:template\s*<[^;{]*>\s*)?(?:class|struct)\s+(?:[A-Z0-9_]+_EXPORT\s+)?(\w+)\s*(?:final\s*)?[:{]",
                            re.M)
    for path in library_sources(root):
        if not path.endswith(".h"):
            continue
        name = rel(root, path)
        library = next((folder for folder in folders if name.startswith(folder + "/")), None)
        for match in definition.finditer(without_comments(read(path))):
            owners[match.group(1)].add((library, name))
    for defined, places in sorted(owners.items()):
        if len({library for library, _ in places}) > 1:
            found.add("class-in-two-libraries", defined, ", ".join(sorted(name for _, name in places)))


# A class's file pair: "<Class>.h" and "<Class>.cpp", with "<Class><Aspect>.cpp"
# beside them where the class's implementation is split.
CLASS_HEAD = re.compile(r"\b(class|struct)\s+(?:alignas\s*\([^)]*\)\s*)?([A-Z0-9_]+_EXPORT\s+)?(\w+(?:::\w+)*)\s*(?:final\s*)?(?=[:{])")
SCOPE_TOKEN = re.compile(r"\bnamespace\s+(\w+(?:::\w+)*)?\s*\{|\bnamespace\s*\{|" + CLASS_HEAD.pattern + r"|[{};]")
IDENTIFIER = re.compile(r"\b[A-Za-z_]\w*\b")


@functools.lru_cache(maxsize=None)
def identifiers(path):
    """The names a source file's code uses (its comments and literals left out)."""
    return frozenset(IDENTIFIER.findall(without_strings(without_comments(read(path)))))


def scoped_classes(text):
    """Yields (namespaces, name, exported, body) for each class or struct
    defined at namespace scope, namespaces the named ones around it
    (None for an anonymous one)."""
    stack = []  # "ns:<name>", "ns:" for an anonymous one, "class", or "block"
    pending = None
    for m in SCOPE_TOKEN.finditer(text):
        token = m.group(0)
        if token.startswith("namespace"):
            stack.append("ns:" + (m.group(1) or ""))
        elif m.group(2) is not None:
            if re.search(r"\benum\s*$", text[max(0, m.start() - 12):m.start()]):
                continue  # an enum class, no class
            brace = text.find("{", m.end())
            semicolon = text.find(";", m.end())
            if brace < 0 or 0 <= semicolon < brace:
                continue
            if all(kind.startswith("ns:") for kind in stack):
                pending = ([kind[3:] or None for kind in stack], m.group(4), bool(m.group(3)), brace)
        elif token == "{":
            if pending and m.start() == pending[3]:
                namespaces, name, exported, brace = pending
                yield namespaces, name, exported, call_arguments(text, brace, "{", "}")
                pending = None
                stack.append("class")
            else:
                stack.append("block")
        elif token == "}":
            if stack:
                stack.pop()


def names_class(name, rest, header):
    """Whether the text names the class: by its name, or by another name the
    header gives a type made of it (using Group = QList<Entry>)."""
    names = {name} | {alias for alias in re.findall(r"\busing\s+(\w+)\s*=[^;]*\b" + re.escape(name) + r"\b", header)}
    return any(re.search(r"\b" + re.escape(n) + r"\b", rest) for n in names)


def class_members(body):
    """The declarations of a class body at its own depth, access labels,
    Qt's markers and nested types dropped."""
    flat = at_own_depth(body)
    flat = re.sub(r"\b(public|protected|private)\s*(slots|Q_SLOTS)?\s*:|\b(signals|Q_SIGNALS)\s*:", ";", flat)
    flat = re.sub(r"\bQ_(OBJECT|GADGET|INTERFACES\s*\([^)]*\)|DISABLE_COPY\w*\s*\([^)]*\)|ENUM\w*\s*\([^)]*\)|PROPERTY\s*\([^)]*\))",
                  ";", flat)
    members = []
    for statement in re.split(r"[;}]|\{\s*\}", flat):
        statement = " ".join(statement.split())
        if not statement or re.match(r"(enum|using|typedef|friend|static_assert|template)\b", statement) \
                or re.match(r"(class|struct|union)\b", statement):
            continue
        members.append(statement)
    return members


def without_template_arguments(text):
    """The text with what stands between angle brackets dropped."""
    while True:
        shorter = re.sub(r"<[^<>;{}]*>", "", text)
        if shorter == text:
            return text
        text = shorter


def is_function(statement):
    return re.search(r"(\w|\boperator\s*\S+)\s*\(", without_template_arguments(statement)) is not None \
        and not re.match(r"[\w:*& ]+\s+\w+\s*(\[[^\]]*\]\s*)?[{=]", without_template_arguments(statement))


def is_interface(members):
    """Calls only: no data of its own, and at least one virtual call."""
    return bool(members) and all(is_function(m) for m in members) and any(re.match(r"virtual\b", m) for m in members)


def is_value(name, members):
    """Data, with at most its constructors, comparisons and const queries."""
    short = name.split("::")[-1]
    for m in members:
        if not is_function(m):
            continue
        if re.match(r"(explicit\s+|constexpr\s+)*~?" + short + r"\s*\(", m) or re.search(r"\boperator\s*(==|!=|<=>|<)", m):
            continue
        if not re.match(r"(virtual|static)\b", m) and re.search(r"\)\s*const\b", m):
            continue
        return False
    return any(not is_function(m) for m in members)


def pair_stem(stem, folder_stems):
    """The class a .cpp of no header of its own belongs to: the longest
    header stem of its folder that its name continues with an aspect."""
    owners = [other for other in folder_stems
              if len(stem) > len(other) and stem.startswith(other) and stem[len(other)].isupper()]
    return max(owners, key=len) if owners else None


def file_pair_rules(root, found):
    """A public class (exported, or named by a file outside its header's
    pair) is in a header of its own name, unless it is a delegate or
    listener interface (calls only) or a value struct (data only) of the
    header's class, which names it. A .cpp of no header of its own is an
    aspect of one class: "<Class><Aspect>.cpp" beside "<Class>.h", defining
    only members of <Class> (file-local helpers beside them)."""
    base = os.path.join(root, QBSHARED)
    if not os.path.isdir(base):
        return
    words = {rel(root, path): identifiers(path) for path in library_sources(root, tests=True)}
    shared = [name for name in words
              if name.startswith(QBSHARED + "/") and not name.startswith(CONNECTORS + "/") and "/tests/" not in name]
    stems_by_folder = collections.defaultdict(set)
    for name in shared:
        if name.endswith(".h"):
            stems_by_folder[os.path.dirname(name)].add(os.path.basename(name)[:-2])

    def family(header):
        folder, stem = os.path.dirname(header), os.path.basename(header)[:-2]
        members = {header, f"{folder}/{stem}.cpp"}
        for name in shared:
            other = os.path.basename(name)[:-4]
            if name.endswith(".cpp") and os.path.dirname(name) == folder and other not in stems_by_folder[folder] \
                    and pair_stem(other, stems_by_folder[folder]) == stem:
                members.add(name)
        return members

    for header in sorted(name for name in shared if name.endswith(".h")):
        stem = os.path.basename(header)[:-2]
        text = without_strings(without_comments(read(os.path.join(root, header))))
        classes = list(scoped_classes(text))
        owner_body = next((body for namespaces, name, _, body in classes if name == stem and not any(namespaces)), None)
        pair = None
        for namespaces, name, exported, body in classes:
            if name == stem or None in namespaces or "::" in name:
                continue
            if pair is None:
                pair = family(header)
            outside = [other for other, names in words.items() if other not in pair and name in names]
            if not exported and not outside:
                continue
            members = class_members(body)
            # Of the header's class: named after it, or named by it (by the
            # header's other declarations where no class has its name).
            rest = owner_body if owner_body is not None else text.replace(body, "")
            named = name.startswith(stem) or names_class(name, rest, text)
            if named and (is_interface(members) or is_value(name, members)):
                continue
            qualified = "::".join([n for n in namespaces if n] + [name])
            why = "exported" if exported else "named in " + ", ".join(sorted(outside)[:3])
            found.add("public-class-file", f"{header} {qualified}", why)

    # A split file's own folder, in QBShared's folders and in its connectors alike.
    for name in words:
        if name.startswith(CONNECTORS + "/") and "/tests/" not in name and name.endswith(".h"):
            stems_by_folder[os.path.dirname(name)].add(os.path.basename(name)[:-2])
    split_files = [name for name in words if name.startswith(QBSHARED + "/") and "/tests/" not in name]
    for name in sorted(n for n in split_files if n.endswith(".cpp")):
        folder, stem = os.path.dirname(name), os.path.basename(name)[:-4]
        if stem in stems_by_folder[folder]:
            continue
        owner = pair_stem(stem, stems_by_folder[folder])
        if owner is None:
            found.add("split-implementation", name, f"no {stem}.h, and no header of its folder whose class it is an aspect of")
            continue
        text = without_strings(without_comments(read(os.path.join(root, name))))
        for namespaces, defined, _, _ in scoped_classes(text):
            if None not in namespaces and not defined.startswith(owner + "::"):
                found.add("split-implementation", name, f"defines the class {defined}, which is not {owner}'s")
        # Functions at file depth and in named namespaces; an anonymous namespace's are the file's own helpers.
        flat = re.sub(r"(?m)^([\w:<>,*& \t]*[\w>*&])[ \t]*\n(?=[\w:~]+\s*\()", lambda m: m.group(1) + " ",
                      namespaces_opened(text, anonymous=False))
        for m in re.finditer(r"^(?!static\b)(?:[\w:<>,*&~]+[ \t*&]+)*([~\w]+(?:::[~\w]+)*)\s*\([^;{}]*\)[^;{}]*\{", flat, re.M):
            qualified = m.group(1)
            if qualified.split("::")[0] in ("if", "for", "while", "switch", "return", "namespace") or qualified == "namespace":
                continue
            if not qualified.startswith(owner + "::"):
                found.add("split-implementation", name, f"defines {qualified}, which is no member of {owner}")


def include_rules(root, found):
    for path in library_sources(root, tests=True):
        text = read(path)
        name = rel(root, path)
        is_test = "/tests/" in name
        for match in INCLUDE.finditer(text):
            quote, target = match.groups()
            # However it is spelt: "../x", "./../x", "a/../x", <../x>.
            if ".." in re.split(r"[/\\]+", target):
                found.add("upward-include", name, target)
            elif quote == '"' and "/" in target and path.endswith(".h") and not is_test:
                found.add("quoted-folder-include", name, target)


def registration_layer_rule(root, found):
    # Registration/ is QBShared's lowest layer: it includes no other folder of it.
    base = f"{QBSHARED}/Registration"
    if not os.path.isdir(os.path.join(root, base)):
        return
    folders = {f for f in os.listdir(os.path.join(root, QBSHARED)) if os.path.isdir(os.path.join(root, QBSHARED, f))}
    for path in sources(root, base):
        for _, target in INCLUDE.findall(read(path)):
            parts = target.removeprefix("QBSharedOSX/").split("/")
            if len(parts) > 1 and parts[0] in folders and parts[0] != "Registration":
                found.add("registration-includes-above", rel(root, path), target)


# A file left out of the batches, or a target's batches turned off
# (UNITY_BUILD OFF), however the property is set.
UNITY_EXCLUSION = re.compile(r"\bSKIP_UNITY_BUILD_INCLUSION\b|\bUNITY_BUILD\s+\"?(?:OFF|FALSE|NO|N|0|IGNORE|NOTFOUND)\"?(?:\s|\)|$)"
                             r"|\bCMAKE_UNITY_BUILD\b[\s\"]+(?:OFF|FALSE|NO|0)\b", re.I)


def cmake_files(root):
    """Every CMake file of the tree: the CMakeLists.txt of each folder and the
    modules beside them (testsupport/, fuzz/, bench/ and cmake/ included)."""
    for directory, folders, files in os.walk(root):
        fixtures = os.path.join(root, "scripts", "tests", "style-fixtures")
        folders[:] = sorted(f for f in folders if f != "build" and not f.startswith(".")
                            and os.path.join(directory, f) != fixtures)
        for name in sorted(files):
            if name == "CMakeLists.txt" or name.endswith(".cmake"):
                yield os.path.join(directory, name)


def unity_exclusion_rule(root, found):
    # A file is left out of the unity batches only with a comment beside it saying why.
    for path in cmake_files(root):
        text = read(path)
        if "UNITY" not in text.upper():
            continue
        lines = text.splitlines()
        for number, line in enumerate(lines):
            code = line.split("#")[0]
            # (reading the property is no exclusion)
            if not UNITY_EXCLUSION.search(code) or re.search(r"\bget_(?:source_file_|target_|)property\s*\(", code):
                continue
            if not exclusion_reason(lines, number):
                found.add("unity-exclusion-without-reason", rel(root, path), f"line {number + 1}")


def exclusion_reason(lines, number):
    """The comment beside a unity exclusion: on a line of the command that
    makes it, or the comment lines just above that command (a comment that
    leads another command, or stands apart from it, is about something else)."""
    first, depth = 0, 0
    for index, line in enumerate(lines):
        code = line.split("#")[0]
        if depth <= 0:
            first = index
        depth += code.count("(") - code.count(")")
        if index >= number and depth <= 0:
            break
    last = index
    # A reason is words: a bare "#", a mark or a word or two says nothing.
    def says_why(comment):
        return len(re.findall(r"[A-Za-z]{2,}", comment)) >= 3
    if any(says_why(line.partition("#")[2]) for line in lines[first:last + 1] if "#" in line):
        return True
    above = first
    while above > 0 and lines[above - 1].lstrip().startswith("#"):
        above -= 1
    return says_why(" ".join(line.partition("#")[2] for line in lines[above:first]))


def moc_rule(root, found):
    for path in library_sources(root, tests=True):
        if not path.endswith(".h"):
            continue
        if not re.search(r"^\s*(Q_OBJECT|Q_GADGET)\b", without_comments(read(path)), re.M):
            continue
        stem = os.path.basename(path)[:-2]
        cpp = path[:-2] + ".cpp"
        if os.path.exists(cpp) and f'#include "moc_{stem}.cpp"' not in read(cpp):
            found.add("moc-include", rel(root, cpp), f'ends without #include "moc_{stem}.cpp"')


# Forbidden forms: (rule, pattern, the files where the form is the one way
# [, the only folders the rule looks at]).
# A string literal as a Qt call takes it.
LITERAL = r'(?:QStringLiteral\(\s*|QString\(\s*|QLatin1String\(\s*|QLatin1StringView\(\s*|u8?)?"'

# The images namespaces, the one place each library loads its images.
IMAGE_HOMES = ("Shared/QBSharedOSX/Controls/QBSharedImages.", "Shared/QBSharedOSX/ConnectionWindow/MorrowConnectionWindowImages.",
               "Shared/QBSharedOSX/Designer/MorrowDesignerImages.")

# A regular expression's text that reads a placeholder: a brace (escaped or
# not), a name's characters (\\w, a class, or any but the brace) repeated,
# captured or not, and the closing brace.
PLACEHOLDER_PATTERN = r'\\{0,2}\{\(?(?:\\{1,2}w|\[[^\]"]*\]|\.|\[\^\}\])[+*]\??\)?\\{0,2}\}'

# A value read as a floating-point number, in any spelling: toDouble() or
# toFloat() (with an ok flag or not), value<double>(), qvariant_cast<double>(x).
DOUBLE_READ = (r"(?:\.\s*to(?:Double|Float)\s*\(\s*(?:&\s*\w+\s*)?\)|\.\s*value\s*<\s*(?:double|float|qreal)\s*>\s*\(\s*\)"
               r"|\bqvariant_cast\s*<\s*(?:double|float|qreal)\s*>\s*\([^()]*(?:\([^()]*\))?[^()]*\))")
DOUBLE_OPERAND = r"(?:\bqvariant_cast\b(?=\s*<))|[\w.:\->\[\]()]*?"

ERROR_TEXT_NAME = r"(?:\w*(?:[Ee]rror|[Ff]ailure|[Rr]eason|[Pp]roblem)\w*|[Ww]hy(?:Not)?)"

FORMS = [
    # qDebug() and the categorised qCDebug() alike; the logger's own call
    # reached through any reference to it; Qt's logger made by hand (what
    # qDebug() expands to). Text written to the standard error stream by
    # hand is logging too (standard_error_writes).
    ("logging", re.compile(r"\bqC?(Debug|Warning|Info|Critical)\s*\(|(\.|->)\s*logMessage\s*\("
                           r"|\bQMessageLogger\b\s*(\w+\s*)?[({;]"),
     ("QBCore/Logging/",)),
    # Text decomposed to drop its marks: normalized to a decomposed form, or
    # each character's decomposition() read.
    # However it is reached: a decomposed form named at all (held first, or
    # passed on), the marks' categories tested to drop them, ICU's normalizers
    # and transliterators (hand-made tables: accent_tables).
    ("accent-folding", re.compile(r"(?:\.|->|\bQChar\s*::)\s*decomposition\s*\("
                                  r"|\bMark_(?:NonSpacing|SpacingCombining|Enclosing)\b|\bunorm2?_\w+\s*\(|\bicu\s*::\s*Normalizer2?\b"
                                  r"|\bNormalizer2\s*::|\b(?:icu\s*::\s*)?Transliterator\s*::|\butrans_\w+\s*\("),
     ("QBCore/Extensions/StringDiacriticFolding.",)),
    ("settings-outside-defaults", re.compile(r"\bQSettings\b"), ("QBCore/Platform/QBUserDefaults.",)),
    ("string-helper-outside-qbcore",
     re.compile(r"^namespace QBString\b|^[A-Z0-9_]+_EXPORT\s+[\w:<>]+\s+QBIs\w+\s*\(", re.M), ("QBCore/",)),
    # A temporary, a named variable, a member's initialiser, a file added or loaded.
    ("image-outside-images",
     re.compile(r"\bQ(Pixmap|Icon)\b(\s*[*&]?\s*\w+)?\s*[({]\s*" + LITERAL + r":/|(\.|->)\s*(addFile|load)\s*\(\s*" + LITERAL + r":/"),
     IMAGE_HOMES),
    # A lambda started on any pool, or QtConcurrent's runs, which start their
    # work on a pool (their own or Qt's shared one) without the carrier.
    ("pool-start-uncarried", re.compile(r"(\.|->)\s*(start|tryStart|startOnReservedThread)\(\s*\[[^\]]*\]\s*(\([^)]*\))?\s*(mutable\s*)?\{"
                                        r"|\bQtConcurrent\s*::\s*(?:run|task|map|mapped|mappedReduced|filter|filtered"
                                        r"|filteredReduced)\s*[(<]"),
     ("QBCore/Concurrency/QBHandedOver.h",)),
    # "{NAME}", "{%1}" (filled with .arg), or "{" + name + "}" in a loop.
    # A regular expression that reads "{NAME}" placeholders fills them by hand too.
    ("named-query-filled-by-hand",
     re.compile(r'\.replace\(\s*' + LITERAL + r'\{(?:[A-Z_]+\}|%\d+\})?"'
                r'|\bQRegularExpression\b[^;]{0,80}?' + LITERAL + r'(?:[^"\\]|\\.)*?' + PLACEHOLDER_PATTERN),
     ("MorrowCore/Client/MorrowNamedQuery.",), (CONNECTORS + "/", "MorrowCore/")),
    ("number-ordered-by-double",
     re.compile(DOUBLE_READ + r"\s*(?:<=>|<=|>=|<|>)\s*(?:" + DOUBLE_OPERAND + r")?" + DOUBLE_READ),
     ("QBCore/Extensions/VariantIsNumber.",)),
    # An error handed back as a text, where the style gives a QBError*.
    # By its name: an error, a failure, a reason, why (or why not), a problem.
    ("error-string-out-parameter", re.compile(r"[(,]\s*QString\s*(?:\*|&(?!&))\s*" + ERROR_TEXT_NAME + r"\s*(?:=\s*nullptr\s*)?[,)]"), ()),

]


# Words one of which a text holds wherever the rule's pattern can match: the
# pattern runs only on those texts (a literal search is many times faster).
FORM_WORDS = {
    "logging": ("qDebug", "qWarning", "qInfo", "qCritical", "qCDebug", "qCWarning", "qCInfo", "qCCritical", "logMessage",
                "QMessageLogger"),
    "accent-folding": ("NormalizationForm", "decomposition", "Mark_", "unorm", "Normalizer", "Transliterator", "utrans_"),
    "settings-outside-defaults": ("QSettings",),
    "string-helper-outside-qbcore": ("QBString", "QBIs"),
    "image-outside-images": (":/",),
    "pool-start-uncarried": ("start", "Start", "QtConcurrent"),
    "named-query-filled-by-hand": ("replace", "QRegularExpression"),
    "number-ordered-by-double": ("toDouble", "toFloat", "value", "qvariant_cast"),
    "error-string-out-parameter": ("QString",),

}


def call_arguments(text, start, opening="(", closing=")"):
    """The text between the parenthesis (or the brace) at start and the one closing it."""
    depth = 0
    for index in range(start, len(text)):
        if text[index] == opening:
            depth += 1
        elif text[index] == closing:
            depth -= 1
            if depth == 0:
                return text[start + 1:index]
    return text[start + 1:]


def top_level_arguments(arguments):
    """The arguments of a call, split at its own commas."""
    parts, depth, start = [], 0, 0
    for index, char in enumerate(arguments):
        if char in "([{":
            depth += 1
        elif char in ")]}":
            depth -= 1
        elif char == "," and depth == 0:
            parts.append(arguments[start:index])
            start = index + 1
    parts.append(arguments[start:])
    return parts


CODE_TOKEN = re.compile(r"""//[^\n]*|/\*.*?\*/|R"([^()\\ \n]{0,16})\((?:.|\n)*?\)\1"|"(?:\\.|[^"\\\n])*"|(?<![\w'])'(?:\\.|[^'\\\n])+'""",
                        re.S)


@functools.lru_cache(maxsize=None)
def code_only(text):
    """The text as the compiler reads its code: comments dropped, string and
    character literals emptied, every line break kept (so a "//" or "/*"
    inside a literal is no comment, and a form inside a literal is no form)."""
    def blank(match):
        token = match.group(0)
        lines = "\n" * token.count("\n")
        return lines if token[0] == "/" else token[-1] * 2 + lines
    return CODE_TOKEN.sub(blank, text)


# The dialogs only the provider makes (STYLE.md, "Asking the user"); the
# print dialog's preview and page setup are print dialogs too.
DIALOG_CLASS = r"Q(?:FileDialog|MessageBox|InputDialog|ColorDialog|FontDialog|PrintDialog|PrintPreviewDialog" \
               r"|PageSetupDialog|ErrorMessage)"


def dialog_made(dialog):
    return re.compile(
        r"\bnew\s+" + dialog +                                    # new QMessageBox(...), auto* box = new ...
        r"|\b(?:public|protected|private)\s+" + dialog +          # a class of one's own over it
        r"|\bmake_(?:unique|shared)\s*<\s*" + dialog +             # std::make_unique<QFileDialog>(...)
        r"|" + dialog + r"\s*::\s*[a-z]\w*\s*\("                  # QFileDialog::getOpenFileName(, QMessageBox::warning(
        r"|" + dialog + r"\s+\w+\s*[({;,]"                        # QMessageBox box; QMessageBox box(parent)
        r"|" + dialog + r"\s*[({]")                               # a temporary: QMessageBox(...).exec()


DIALOG_MADE = dialog_made(r"(?:::\s*)?" + DIALOG_CLASS + r"\b")
# Another name for a dialog class: what is made under it is the dialog.
DIALOG_ALIAS = re.compile(r"\busing\s+(\w+)\s*=\s*(?:::\s*)?" + DIALOG_CLASS + r"\s*;"
                          r"|\btypedef\s+(?:::\s*)?" + DIALOG_CLASS + r"\s+(\w+)\s*;")


def dialogs_outside_provider(name, code, found):
    # Alerts and panels go through QBDialogProvider::shared(), which tests replace.
    if name.startswith("Shared/QBSharedOSX/Dialogs/QBDialogProvider."):
        return
    if "Dialog" not in code and "MessageBox" not in code and "ErrorMessage" not in code:
        return
    code = re.sub(r"^[ \t]*#[^\n]*", "", code, flags=re.M)
    made = DIALOG_MADE
    aliases = sorted({a or b for a, b in DIALOG_ALIAS.findall(code)})
    if aliases:
        made = dialog_made(r"(?<![\w:])(?:::\s*)?(?:" + DIALOG_CLASS + "|" + "|".join(aliases) + r")\b")
    for match in made.finditer(code):
        found.add("dialog-outside-provider", name, " ".join(match.group(0).split()))


# The application object, which outlives every block queued on it.
APPLICATION = re.compile(r"\s*(?:::\s*)?(?:qApp|qGuiApp|Q(?:Core|Gui)?Application\s*::\s*instance\s*\(\s*\))\s*$")


def is_application(argument, code, position):
    """Whether the argument is the application object: named so, or a name
    last given it before the position (a local or a member held first)."""
    if APPLICATION.match(argument):
        return True
    held = re.fullmatch(r"\s*(\w+)\s*", argument)
    if not held or held.group(1) == "this":
        return False
    value = None
    for match in re.finditer(r"\b" + held.group(1) + r"\s*(?:=(?!=)([^;{}]*);|[({]([^;{}]*)[)}]\s*;)", code[:position]):
        value = match.group(1) if match.group(1) is not None else match.group(2)
    return value is not None and APPLICATION.match(value) is not None


# A connection type that queues: Qt::QueuedConnection alone, or or'ed with
# another flag (Qt::UniqueConnection) and cast back to the type.
QUEUED = re.compile(r"[\w:\s|()<>]*(?<![\w])(?:Qt\s*::\s*)?(?:ConnectionType\s*::\s*)?QueuedConnection\b[\w:\s|()<>]*")


def pointer_names(code):
    """The names the text declares as raw pointers to a widget (a member,
    a local, a parameter), and its members held as raw pointers."""
    widget = r"\b\w*(?:Widget|View|ViewController|Window|WindowController|Button|Label|Edit|Sheet|Panel|Menu|Dialog|Bar|Box)"
    raw = set(re.findall(widget + r"\s*\*\s*(?:const\s+)?(\w+)\s*(?=[;=,){\[])", code))
    raw |= set(re.findall(r"\b[A-Z]\w*\s*\*\s*(m_\w+)\s*(?=[;={])", code))
    # A name the file also holds as a guard (QPointer, weak_ptr, shared_ptr) is read as the guard.
    guard = r"(?:QPointer|std::weak_ptr|std::shared_ptr|QSharedPointer|QWeakPointer)\s*<"
    guarded = set(re.findall(r"\b" + guard + r"[^;]*?>\s*(\w+)", code))
    guarded |= set(re.findall(r"\bauto\s+(\w+)\s*=\s*" + guard, code))
    return raw - guarded


def deferrals(name, code, found, pointers=frozenset(), context=""):
    # Deferring is QTimer::singleShot(ms, context, block): without the context
    # (or with the application, which outlives everything) the block still
    # runs when what it touches is gone. Returning to the main thread is
    # fc_executeOnMainThread; QBDispatch alone queues onto the application.
    for match in re.finditer(r"\bQTimer\s*::\s*singleShot\s*\(", code) if "singleShot" in code else ():
        arguments = top_level_arguments(call_arguments(code, match.end() - 1))
        if len(arguments) > 2 and re.fullmatch(r"\s*(?:::\s*)?Qt\s*::\s*(?:TimerType\s*::\s*)?\w+Timer\s*", arguments[1]):
            arguments = arguments[:1] + arguments[2:]  # the timer type leaves the context where it was
        shown = "QTimer::singleShot(" + " ".join(arguments[0].split()) + ", "
        if len(arguments) == 2:
            found.add("deferral-without-context", name, shown + " ".join(arguments[1].split())[:40] + ")")
        elif len(arguments) >= 3 and is_application(arguments[1], code, match.start()):
            found.add("main-thread-through-app", name, shown + arguments[1].strip() + ", ...)")
    # The block-only return to the main thread is for blocks that touch no
    # object that may go; one that captures this takes a QPointer context
    # (a block that copies a QPointer in and tests it is its own guard).
    # A block captures such an object by this, by a default capture (which
    # takes this where the block uses a member), or by a raw pointer (a
    # widget, a member copied in).
    for match in re.finditer(r"\bfc_executeOnMainThread\s*\(", code) if "fc_executeOnMainThread" in code else ():
        arguments = top_level_arguments(call_arguments(code, match.end() - 1))
        capture = re.match(r"\s*\[([^\]]*)\]", arguments[0]) if len(arguments) == 1 else None
        if not capture:
            continue
        for item in capture.group(1).split(","):
            item = item.strip()
            value = item.split("=", 1)[-1].strip() if "=" in item[1:] else item.lstrip("&")
            root = re.match(r"[*&]?\s*(?:std\s*::\s*move\s*\(\s*)?(\w+)", value)
            # A default capture takes this where the block names a member or this.
            default = item in ("=", "&") and (
                re.search(r"\bthis\b|(?<![.>\w])m_\w+", arguments[0][capture.end():])
                or names_a_member(code, context or code, match.start(), arguments[0][capture.end():]))
            if default or (root and (root.group(1) == "this" or root.group(1) in pointers)):
                found.add("main-thread-without-context", name, "fc_executeOnMainThread([" + capture.group(1).strip()[:40] + "]")
                break
    if name.startswith("QBCore/Platform/QBDispatch."):
        return
    for match in re.finditer(r"\bQMetaObject\s*::\s*invokeMethod\s*\(", code) if "invokeMethod" in code else ():
        arguments = top_level_arguments(call_arguments(code, match.end() - 1))
        if is_application(arguments[0], code, match.start()):
            found.add("main-thread-through-app", name, "QMetaObject::invokeMethod(" + arguments[0].strip() + ", ...)")
        if any(QUEUED.fullmatch(a) for a in arguments):
            found.add("queued-invoke", name, "QMetaObject::invokeMethod(..., Qt::QueuedConnection)")
    # A queued connection from an object to itself is a deferral spelt as a signal.
    for match in re.finditer(r"\bconnect\s*\(", code) if "QueuedConnection" in code else ():
        arguments = [" ".join(a.split()) for a in top_level_arguments(call_arguments(code, match.end() - 1))]
        if len(arguments) >= 4 and any(QUEUED.fullmatch(a) for a in arguments[3:]) \
                and arguments[0] and arguments[0] == arguments[2]:
            found.add("queued-invoke", name, f"connect({arguments[0]}, ..., {arguments[2]}, ..., Qt::QueuedConnection)")


# A member function's definition: its class and name, at the start of a line.
MEMBER_DEFINITION = re.compile(r"(?m)^(?:[\w:<>,*&]+[ \t*&]+)*(\w+)\s*::\s*~?\w+\s*\([^;{}]*\)[^;{}]*\{")
NOT_A_TYPE = {"return", "co_return", "throw", "delete", "case", "else", "goto", "sizeof", "typeid", "new", "not", "and", "or"}


@functools.lru_cache(maxsize=None)
def class_member_names(cls, code):
    """The names of a class's members (data and functions, not static) as
    its definition in the code declares them."""
    names = set()
    for match in re.finditer(r"\b(?:class|struct)\s+(?:\w+_EXPORT\s+)?" + cls + r"\b[^;{()]*\{", code):
        for member in class_members(call_arguments(code, match.end() - 1, "{", "}")):
            if re.match(r"(?:static|using|typedef)\b", member):
                continue
            declared = re.match(r"(?:[\w:<>,*&~]+[\s*&]+)*?(~?\w+)\s*\(", without_template_arguments(member)) \
                if is_function(member) else re.search(r"(\w+)\s*(?:\[[^\]]*\]\s*)?(?:=.*|\{.*)?$", member)
            if declared and not declared.group(1).startswith("~") and declared.group(1) not in ("operator", cls):
                names.add(declared.group(1))
    return frozenset(names)


def names_a_member(code, context, position, block):
    """Whether a block written in a member function names a member of its
    class by its bare name (whatever the member is called), one the
    function or the block does not declare for itself."""
    definitions = [m for m in MEMBER_DEFINITION.finditer(code, 0, position)]
    if not definitions:
        return False
    definition = definitions[-1]
    if definition.end() + len(call_arguments(code, definition.end() - 1, "{", "}")) < position:
        return False  # the function ended before: the block is in a free function
    members = class_member_names(definition.group(1), context)
    if not members:
        return False
    own = code[definition.start():position] + block
    for used in set(re.findall(r"(?<![.>:\w])(" + "|".join(sorted(members)) + r")\b(?!\s*::)", block)):
        declared = False
        for before in re.finditer(r"(\w+|[>*&])\s*(?:[*&]\s*)*\b" + used + r"\s*(?:[=({;,)\[]|:(?!:))", own):
            if before.group(1) not in NOT_A_TYPE and not before.group(1).isdigit():
                declared = True
                break
        if not declared:
            return True
    return False


# A timer of its own that fires on the next turn: no interval, or an interval of 0.
ZERO_INTERVAL = re.compile(r"(?:\.|->)\s*(?:setInterval|start)\s*\(\s*0\s*\)|(?:\.|->)\s*start\s*\(\s*0\s*,"
                           r"|\bstartTimer\s*\(\s*0\s*[,)]")


def zero_timers(name, code, found, header=""):
    # Deferring to the next turn is QTimer::singleShot(0, context, block); a
    # QTimer of one's own is for a pause with its interval.
    if "Timer" not in code and "start" not in code:
        return
    for match in ZERO_INTERVAL.finditer(code) if "(0" in code or "( 0" in code else ():
        found.add("zero-timer", name, " ".join(match.group(0).split()).lstrip(".->").strip() + "...")
    if "QTimer" not in code + header:
        return
    # A QTimer started that is never given an interval keeps Qt's, 0.
    both = code + header
    timers = set(re.findall(r"\bQTimer\s*(?:\*\s*)?(?:const\s+)?(\w+)\s*(?=[;={(])", both))
    timers |= set(re.findall(r"\b(\w+)\s*=\s*new\s+QTimer\b", both))
    for timer in sorted(timers - {"singleShot"}):
        reached = r"\b" + timer + r"\s*(?:\.|->)\s*"
        if not re.search(reached + r"start\s*\(\s*\)", code):
            continue
        if re.search(reached + r"(?:setInterval\s*\(|start\s*\(\s*[^\s)])", both):
            continue
        found.add("zero-timer", name, f"{timer} started without an interval")


# Text written to the standard error stream by hand: a stream over it
# (QTextStream(stderr), std::cerr, std::clog), or stderr handed to a call
# that writes (fprintf(stderr, ...), a helper's print(stderr, ...),
# fputs(text, stderr), fwrite(..., stderr)).
STANDARD_ERROR = re.compile(r"\bstd\s*::\s*c(?:err|log)\b"
                            r"|\b(?!fflush\b|setvbuf\b|setbuf\b|fileno\b|fclose\b|freopen\b)(\w+)\s*[({]\s*(?:::\s*)?stderr\b"
                            r"|\b(?:fputs|fputc|putc|fwrite|fputws)\s*\([^;]*?,\s*(?:::\s*)?stderr\s*\)")
# The application object made (its name), and the application run (its event loop).
APPLICATION_MADE = re.compile(r"\bQ(?:Core|Gui)?Application\s+(\w+)\s*[({]")


def standard_error_writes(name, code, found):
    # Logging is QBLog: no text goes to the standard error stream by hand.
    # The command line's own usage and argument errors, printed before the
    # application runs, are no logging: in the function that runs the
    # application, what is written at its own depth before the loop starts.
    if name.startswith("QBCore/Logging/") or ("stderr" not in code and "cerr" not in code and "clog" not in code):
        return
    for match in STANDARD_ERROR.finditer(code):
        if before_application_runs(code, match.start()):
            continue
        line = code.count("\n", 0, match.start()) + 1
        found.add("logging", name, f"line {line}: " + " ".join(match.group(0).split()))


def before_application_runs(code, position):
    """Whether the position is in the function that runs the application
    (the loop started after it in the same function), outside any lambda
    there (a block runs when it is called, the loop perhaps running)."""
    names = APPLICATION_MADE.findall(code)
    if not names:
        return False
    run = re.compile(r"\b(?:(?:" + "|".join(sorted(set(names))) + r")\s*\.\s*|Q(?:Core|Gui)?Application\s*::\s*)exec\s*\(\s*\)"
                     ).search(code, position)
    if not run:
        return False
    # No function ends between the two: a closing brace at the start of a line.
    if re.search(r"(?m)^\}", code[position:run.start()]):
        return False
    start = max(code.rfind("\n}", 0, position), 0)
    # The braces open at the position: none of them a lambda's body.
    stack = []
    for brace in BRACE.finditer(code, start, position):
        if brace.group(0) == "{":
            before = code[max(start, brace.start() - 200):brace.start()]
            stack.append(re.search(r"\]\s*(?:\([^()]*\))?\s*(?:mutable\s*)?(?:->\s*[\w:<>*&\s]+)?$", before) is not None)
        elif stack:
            stack.pop()
    return not any(stack)


def file_scope_using_namespace(name, code, found):
    # A using-directive outside every function and class reaches, in a unity
    # batch, the files after it; inside a namespace block it is still there.
    if "using" not in code:
        return
    stack = []
    token = re.compile(r'\bnamespace\s+(?:\w+(?:\s*::\s*\w+)*\s*)?\{|\bextern\s+""\s*\{|\busing\s+namespace\b|[{}]')
    for m in token.finditer(code):
        word = m.group(0)
        if word == "{":
            stack.append(False)
        elif word == "}":
            if stack:
                stack.pop()
        elif word.startswith("using"):
            if all(stack):
                found.add("file-scope-using-namespace", name, " ".join(code[m.start():code.find(";", m.start()) + 1].split()))
        else:
            stack.append(True)


# The types of a number (STYLE.md, "Numbers"), as QMetaType and the old QVariant name them.
NUMBER_TYPE = (r"(?:(?:::\s*)?QMetaType\s*::\s*(?:Type\s*::\s*)?|(?:::\s*)?QVariant\s*::\s*(?:Type\s*::\s*)?)"
               r"(Int|UInt|LongLong|ULongLong|Long|ULong|Short|UShort|Char|SChar|UChar|Double|Float|Float16|Bool)\b")
CASE_LABEL = re.compile(r"\bcase\s+" + NUMBER_TYPE + r"\s*:")
NUMBER_COMPARED = r"(?:==|!=)\s*" + NUMBER_TYPE


def number_type_tests(name, code, found):
    # Whether a value is a number is QBVariant's question: a switch that gives
    # two number types one answer, or a condition that compares a value's type
    # with two of them, asks it by hand.
    if name.startswith("QBCore/Extensions/VariantIsNumber.") or ("QMetaType" not in code and "QVariant" not in code):
        return
    for match in re.finditer(r"\bswitch\s*\(", code):
        condition = call_arguments(code, match.end() - 1)
        brace = code.find("{", match.end() + len(condition))
        if brace < 0:
            continue
        body = call_arguments(code, brace, "{", "}")
        for run in re.finditer(r"(?:" + CASE_LABEL.pattern + r"\s*){2,}", body):
            kinds = CASE_LABEL.findall(run.group(0))
            if any(kind != "Bool" for kind in kinds):
                found.add("number-type-switch", name, f"switch ({' '.join(condition.split())}) case "
                          + ", ".join(kinds))
                break
    for statement in re.split(r"[;{}]", code):
        kinds = re.findall(NUMBER_COMPARED, statement)
        if len(kinds) >= 2 and ("||" in statement or "&&" in statement):
            found.add("number-type-switch", name, "a type compared with " + ", ".join(kinds))


# A local holding a value's toDouble(), and an order between two numbers.
DOUBLE_LOCAL = re.compile(r"\b(?:double|qreal|float|auto)\s+(\w+)\s*(?:=\s*|\{\s*)(?:" + DOUBLE_OPERAND + r")?" + DOUBLE_READ
                          + r"\s*\}?\s*;")
ORDER = r"\s*(?<![<>=-])(?:<=>|<=|>=|<|>)(?![<>=])\s*"


def numbers_ordered_through_locals(name, code, found):
    # a.toDouble() < b.toDouble() spelt through locals orders numbers by
    # double all the same (one side held, or both).
    if name.startswith("QBCore/Extensions/VariantIsNumber.") or not any(
            word in code for word in ("toDouble", "toFloat", "value", "qvariant_cast")):
        return
    held = list(DOUBLE_LOCAL.finditer(code))
    if not held:
        return
    direct = r"(?:" + DOUBLE_OPERAND + r")?" + DOUBLE_READ
    for function_start, body in function_bodies(code, held):
        names = sorted({m.group(1) for m in held if function_start <= m.start() < function_start + len(body)})
        if not names:
            continue
        local = r"(?<![\w.>:])(?:" + "|".join(names) + r")\b(?!\s*[.(\[])"
        for match in re.finditer(r"(?:" + local + "|" + direct + ")" + ORDER + "(?:" + local + "|" + direct + ")", body):
            if len(re.findall(DOUBLE_READ, match.group(0))) < 2:
                line = code.count("\n", 0, function_start + match.start()) + 1
                found.add("number-ordered-by-double", name, f"line {line}: " + " ".join(match.group(0).split()))


def function_bodies(code, matches):
    """(start, text) of each function at file depth holding one of the matches:
    from the line after the closing brace before it to the next one."""
    seen = set()
    for match in matches:
        start = code.rfind("\n}", 0, match.start()) + 1
        if start in seen:
            continue
        seen.add(start)
        end = re.compile(r"(?m)^\}").search(code, match.end())
        yield start, code[start:end.end() if end else len(code)]


FAILURE_RETURN = r"\s*(?:\}\s*)?(?:else\s*\{?\s*)?return\s+(?:false|nullptr|\{\s*\}|std\s*::\s*nullopt|-1)\s*;"


def error_texts_by_use(name, code, found):
    # A QString* of another name is the error's text where the function
    # writes it and then returns its failure.
    if "QString" not in code or "return" not in code:
        return
    for match in re.finditer(r"[(,]\s*QString\s*(\*|&(?!&))\s*(\w+)\s*(?:=\s*nullptr\s*)?[,)]", code):
        pointer = match.group(1) == "*"
        parameter = match.group(2)
        if re.fullmatch(ERROR_TEXT_NAME, parameter):
            continue  # the name says it (the pattern of the rule)
        after = re.compile(r"[;{}]").search(code, match.end())
        if not after or after.group(0) != "{":
            continue
        # The parameter list closes before the body opens.
        if not re.fullmatch(r"[^;{}]*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:final\s*)?(?:->[^;{}]*)?",
                            code[match.end() - 1:after.start()]) and not code[match.end() - 1] == ")":
            continue
        opening = max(code.rfind(";", 0, match.start()), code.rfind("}", 0, match.start()), code.rfind("{", 0, match.start()))
        if "QBError" in code[opening + 1:after.start()]:
            continue  # the error goes back in its QBError; the text is something else the call reports
        body = call_arguments(code, after.start(), "{", "}")
        written = (r"\*\s*" if pointer else r"(?<![\w.>])") + parameter + r"\s*=(?!=)[^;]*;"
        if re.search(written + FAILURE_RETURN, body):
            line = code.count("\n", 0, match.start()) + 1
            found.add("error-string-out-parameter", name,
                      f"line {line}: QString{match.group(1)} {parameter}, written where it fails")


def errors_set_by_hand(name, code, found):
    # An error goes back through QBSetError(error, value): a caller's pointer
    # is never written through by hand, tested first or not.
    if name.startswith("QBCore/Platform/QBError.") or "QBError" not in code:
        return
    pointers = set(re.findall(r"\bQBError\s*\*\s*(\w+)", code))
    target = r"\(?\s*\*\s*(" + "|".join(sorted(pointers)) + r")\s*\)?" if pointers else r"(?!)()"
    for match in re.finditer(r"(?:^|[;{})]|\belse\b)\s*" + target + r"\s*=(?!=)|[;{})]\s*\*\s*(\w+)\s*=\s*QBError\b", code, re.M):
        found.add("error-set-by-hand", name, "*" + (match.group(1) or match.group(2)) + " = ...")


# What reads as a name or a path among a call's arguments.
NAME_ARGUMENT = re.compile(r"escape\w*\(|\b\w*(?:[Nn]ame|[Pp]ath)\b|\btable\b")


# What yields a text among a call's arguments: a text's own calls, the
# makers of one, and names that say a name, whatever the variable is called
# (text_names: those the file declares as texts).
TEXT_YIELD = re.compile(r"(?:\.|->)\s*(?:toString|trimmed|simplified|toLower|toUpper|join|joined|mid|left|right|section"
                        r"|fileName|filePath|absoluteFilePath|errorString|localizedDescription|description|title|text"
                        r"|identifier|name|key)\s*\(\s*\)\s*$|\bQString\s*::\s*from\w+\s*\(|\bQString\s*\("
                        r"|(?<![\w.>])\w*(?:[Ii]dentifier|[Tt]itle|[Ll]abel|[Hh]ost|[Kk]ey|[Cc]olumn|[Ss]chema|[Dd]atabase"
                        r"|[Oo]bject|[Ff]ield|[Uu]ser|[Ff]ile|[Ff]older|[Uu]rl|URL|[Dd]omain|[Ii]nstance|[Ff]ormat)\s*$")


def text_names(code):
    """The names a text declares as texts: variables, members and parameters."""
    return set(re.findall(r"\b(?:QString|QStringView|QLatin1String|QLatin1StringView|QByteArray|QAnyStringView)\s*"
                          r"(?:&\s*|\s+)(\w+)\s*[;=({,)\[]", code)) \
        | set(re.findall(r"\bauto\s*&?\s*(\w+)\s*=\s*(?:QString\b|QStringLiteral\b|QLatin1String\b|u\")", code))


def chained_name_args(name, text, found, header=""):
    # QString("%1 %2").arg(name).arg(n) substitutes inside the name: a name
    # holding "%2" takes the second value. One arg() with every value, or a
    # concatenation, substitutes each once. A text of any name is such a
    # name: one the file declares a text, or a call that yields one.
    names = None
    for match in re.finditer(r"\.arg\s*\(", text):
        arguments = call_arguments(text, match.end() - 1)
        end = match.end() + len(arguments) + 1
        if not re.match(r"\s*\.arg\s*\(", text[end:end + 80]):
            continue
        texty = NAME_ARGUMENT.search(arguments)
        if not texty and len(top_level_arguments(arguments)) == 1:
            first = arguments.strip()
            if names is None:
                names = text_names(code_only(text) + header)
            held = re.fullmatch(r"\*?\s*(?:\w+\s*(?:\.|->)\s*)*(\w+)", first)
            texty = (held and held.group(1) in names) or TEXT_YIELD.search(first)
        if texty:
            found.add("name-in-chained-arg", name, ".arg(" + arguments.splitlines()[0].strip() + ").arg(")


# A string literal and what reads as a name, a path or an error text.
STRING_LITERAL = re.compile(r'"(?:\\.|[^"\\\n])*"')
# A comment's opening where a line of the script starts: the literal's
# start, after a line break or after a placeholder (a text of lines before).
COMMENT_OPENER = re.compile(r'(?:^"|\\n|%\d)(--|/\*)')
PLACEHOLDER = re.compile(r"%(\d+)")
TEXT_ARGUMENT = re.compile(NAME_ARGUMENT.pattern + r"|localizedDescription|[Ee]rror|[Mm]essage|\bview\b|\btype\b")


CODE_COMMENT = re.compile(STRING_LITERAL.pattern + r'|//[^\n]*|/\*.*?(?:\*/|\Z)', re.S)


@functools.lru_cache(maxsize=None)
def without_code_comments(text):
    """The text without its comments, string literals kept as they are
    (without_comments takes a "/*" inside a literal for a comment)."""
    def kept(match):
        token = match.group(0)
        if token[0] == '"':
            return token
        return "\n" * token.count("\n")
    return CODE_COMMENT.sub(kept, text)


def skips_comment_helper(argument, text):
    """Whether a name or error text goes into a comment unmended: neither
    through SQLEscaper::commentText nor a variable the file fills from it."""
    argument = argument.strip()
    if "commentText(" in argument or not TEXT_ARGUMENT.search(argument):
        return False
    return not (re.fullmatch(r"\w+", argument)
                and re.search(r"\b" + argument + r"\s*[=({]\s*(SQLEscaper::)?commentText\(", text))


def comment_texts(name, text, found):
    # A name or a server's text put into a -- or /* comment of a script goes
    # through SQLEscaper::commentText: a line break in it would end the
    # comment, and what follows would run.
    for match in STRING_LITERAL.finditer(text):
        literal = match.group(0)
        opener = COMMENT_OPENER.search(literal)
        if not opener:
            continue
        position = match.end() + re.match(r"\s*\)?\s*", text[match.end():]).end()
        # A literal ending inside a comment, continued by concatenation.
        open_comment = "\\n" not in literal[opener.start(1):] and "*/" not in literal[opener.start(1):]
        concatenated = re.match(r"\+\s*", text[position:])
        if open_comment and concatenated:
            operand = re.match(r"[^;+]*", text[position + concatenated.end():]).group(0)
            if skips_comment_helper(operand, text):
                found.add("comment-text-unescaped", name, literal + " + " + operand.strip())
            continue
        arguments = []
        while True:
            call = re.match(r"\s*\.arg\s*\(", text[position:])
            if not call:
                break
            start = position + call.end() - 1
            inner = call_arguments(text, start)
            arguments += top_level_arguments(inner)
            position = start + len(inner) + 2
        numbers = sorted({int(number) for number in PLACEHOLDER.findall(literal)})
        for number in sorted({int(number) for number in PLACEHOLDER.findall(literal[opener.start(1):])}):
            index = numbers.index(number)
            if index < len(arguments) and skips_comment_helper(arguments[index], text):
                found.add("comment-text-unescaped", name, literal + ".arg(" + arguments[index].strip().splitlines()[0])


# Wrappers: a body that only hands its one parameter on, found by the body
# first (its brace is a literal a search finds fast), then the signature
# that ends where the body starts.
WRAPPERS = [
    # A function or lambda whose whole body hands its text to the logger.
    ("logging-wrapper", ("QBCore/Logging/",), "QBLog",
     re.compile(r"\{\s*(?:QBLog\s*\(\s*(\w+)\s*\)|QBLogHelper::sharedInstance\(\)\s*\.\s*logMessage\s*\(\s*(\w+)\s*\))\s*;\s*\}"),
     r"(\b\w+|\[[^\]]*\])\s*\(\s*const\s+QString\s*&\s*{0}\s*\)\s*(const\s*)?(->\s*void\s*)?\Z"),
    # A named function whose whole body is one call of a Qt string's own, without arguments.
    ("qt-call-wrapper", (), "return",
     re.compile(r"\{\s*return\s+(\w+)\s*\.\s*\w+\s*\(\s*\)\s*;\s*\}"),
     r"(?m)^[\w:<>,*& \t]*?\b(?!operator\b)\w+\s*\(\s*(?:const\s+)?(?:QString|QStringList|QByteArray|QStringView)\s*&?\s*{0}\s*\)"
     r"\s*(?:const\s*)?(?:noexcept\s*)?\Z"),
]


# A macro whose whole replacement hands its text to the logger.
LOGGING_MACRO = re.compile(r"(?m)^[ \t]*#[ \t]*define[ \t]+(\w+)\(\s*(\w+|\.\.\.)\s*\)[ \t]*(?:do\s*\{\s*)?"
                           r"(?:QBLog|QBLogHelper::sharedInstance\(\)\s*\.\s*logMessage)\s*\(\s*(\w+)\s*\)\s*;?"
                           r"(?:\s*\}\s*while\s*\(\s*(?:0|false)\s*\))?[ \t]*$")


def wrappers(name, text, found):
    if "define" in text and "QBLog" in text and not name.startswith("QBCore/Logging/"):
        for match in LOGGING_MACRO.finditer(text.replace("\\\n", " ")):
            if match.group(3) in (match.group(2), "__VA_ARGS__"):
                found.add("logging-wrapper", name, f"#define {match.group(1)}({match.group(2)})")
    for rule, homes, word, body, signature in WRAPPERS:
        if word not in text or any(name.startswith(home) for home in homes):
            continue
        for match in body.finditer(text):
            parameter = match.group(1) or (match.group(2) if match.re.groups > 1 else None)
            before = text[max(0, match.start() - 300):match.start()]
            head = re.search(signature.format(re.escape(parameter)), before)
            if head:
                found.add(rule, name, (head.group(0).lstrip() + match.group(0)).splitlines()[0])


# A literal of the code (a text or a character, of any width).
CODE_LITERAL = re.compile(r"""(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*"|(?:u8|u|U|L)?'(?:\\.|[^'\\\n])+'""")
# A pair of a letter with a mark and a letter without, by their codes.
CODE_PAIR = re.compile(r"\{\s*0x0*(?:[cCdDeEfF][0-9a-fA-F]|1[0-9a-fA-F]{2}|2[0-4][0-9a-fA-F])\s*,\s*(?:(?:u|U|L)?'[A-Za-z]'|0x0*[4-7][0-9a-fA-F])\s*\}")


# What a text holds wherever a table of accented letters can be in it.
ACCENT_HINT = re.compile(r"[\u00c0-\u024f]|\\[uU]0*[c-fC-F1-2][0-9a-fA-F]|NormalizationForm|\{\s*0x")


def accented_letters(literal):
    """The Latin letters with marks a literal holds, as characters or \\u escapes."""
    letters = {c for c in literal if 0xC0 <= ord(c) <= 0x24F and c not in "\u00d7\u00f7"}
    for escape in re.findall(r"\\[uU]0*([0-9a-fA-F]{2,4})\b", literal):
        value = int(escape, 16)
        if 0xC0 <= value <= 0x24F and value not in (0xD7, 0xF7):
            letters.add(chr(value))
    return letters


def accent_tables(name, text, found):
    # Accents folded by a table of one's own: the letters with marks spelt
    # out in the literals (four or more of them), or pairs of their codes.
    if name.startswith("QBCore/Extensions/StringDiacriticFolding.") or not ACCENT_HINT.search(text):
        return
    letters = set()
    for match in CODE_LITERAL.finditer(text):
        letters |= accented_letters(match.group(0))
    # A decomposed form named anywhere but as the helper's own argument.
    for match in re.finditer(r"\bNormalizationForm_K?D\b", text) if "NormalizationForm" in text else ():
        statement = text[max(text.rfind(";", 0, match.start()), text.rfind("{", 0, match.start()),
                             text.rfind("}", 0, match.start())) + 1:match.start()]
        if not re.search(r"\b(?:foldedForSearch|withoutDiacritics)\s*\(", statement):
            found.add("accent-folding", name, match.group(0))
    if len(letters) >= 4:
        found.add("accent-folding", name, "a table of " + "".join(sorted(letters))[:12])
    elif len(CODE_PAIR.findall(text)) >= 3:
        found.add("accent-folding", name, "a table of character codes")


# An opening brace as a literal of any spelling, a text's or a character's.
BRACE_LITERAL = (r"""(?:(?:QStringLiteral|QLatin1String|QLatin1StringView|QString|QLatin1Char|QChar)\s*\(\s*)?"""
                 r"""(?:u8|u|U|L)?(?:'\{'|"\{(?:[^"\\]|\\.)*")""")


def placeholders_by_hand(name, text, found):
    # A placeholder built by hand and replaced: "{" + key + "}" (or u'{',
    # QLatin1Char('{'), "{%1}".arg(key)) as replace()'s first argument, or
    # held in a variable that replace() is given.
    if not (name.startswith(CONNECTORS + "/") or name.startswith("MorrowCore/")) \
            or name.startswith("MorrowCore/Client/MorrowNamedQuery.") or ".replace" not in text or "{" not in text:
        return
    built = set()
    for match in re.finditer(r"\b(\w+)\s*(?:=(?!=)|\{|\()\s*(?:const\s+)?" + BRACE_LITERAL + r"\s*\)?\s*(?:[+%]|\.\s*arg\s*\()", text):
        built.add(match.group(1))
    for match in re.finditer(r"\.\s*replace\s*\(", text):
        first = top_level_arguments(call_arguments(text, match.end() - 1))[0].strip()
        if re.match(BRACE_LITERAL + r"\s*\)?\s*(?:[+%]|\.\s*arg\s*\()", first) \
                and not re.match(LITERAL + r'\{(?:[A-Z_]+\}|%\d+\})?"', first):  # (the form's own pattern finds those)
            found.add("named-query-filled-by-hand", name, ".replace(" + first[:40])
        elif first in built:
            found.add("named-query-filled-by-hand", name, ".replace(" + first + " (a placeholder built by hand)")


def theme_icons_without_fallback(name, code, found):
    # A theme icon is QIcon::fromTheme(name, fallback); the name alone only
    # where the call is guarded by QIcon::hasThemeIcon, or its result is
    # held and tested with isNull() to be replaced.
    if "fromTheme" not in code:
        return
    for match in re.finditer(r"\bQIcon\s*::\s*fromTheme\s*\(", code):
        arguments = call_arguments(code, match.end() - 1)
        if len(top_level_arguments(arguments)) > 1:
            continue
        before = code[max(code.rfind(";", 0, match.start()), code.rfind("}", 0, match.start())) + 1:match.start()]
        if "hasThemeIcon" in before:
            continue
        # (held also where it is the fallback of a held call)
        held = re.search(r"(\w+)\s*=\s*(?:QIcon\s*::\s*fromTheme\s*\([^;]*,\s*)?$", before)
        if held and re.search(r"\b" + held.group(1) + r"\s*\.\s*isNull\s*\(", code[match.end():]):
            continue
        # (the literals are emptied here: the line tells where)
        line = code.count("\n", 0, match.start()) + 1
        found.add("theme-icon-without-fallback", name, f"line {line}: QIcon::fromTheme(" + " ".join(arguments.split())[:40] + ")")


def number_type_sets(name, code, found):
    # A list of number types (a QSet of type ids asked contains()) asks
    # whether a value is a number by hand, as a switch over them does.
    if name.startswith("QBCore/Extensions/VariantIsNumber.") or "QMetaType" not in code and "QVariant" not in code:
        return
    item = r"(?:\w+\s*(?:<\s*\w+\s*>)?\s*\(\s*)?" + NUMBER_TYPE + r"\s*\)?"
    for match in re.finditer(r"\{\s*(?:" + item + r"\s*,\s*)+" + item + r"\s*,?\s*\}", code):
        kinds = re.findall(NUMBER_TYPE, match.group(0))
        if any(kind != "Bool" for kind in kinds):
            found.add("number-type-set", name, "{" + ", ".join(kinds) + "}")


def named_work_started(name, code, found, header=""):
    # Work named first and started after is still pool.start(lambda); so is
    # anything a pool starts (a runnable, a bound call) that is not carried.
    if name.startswith("QBCore/Concurrency/QBHandedOver.") or ("start" not in code and "Start" not in code):
        return
    lambdas = set(re.findall(r"\b(?:auto|std::function\s*<[^;]*?>)\s*(\w+)\s*=\s*\[", code))
    for lambda_name in lambdas:
        for match in re.finditer(r"(?:\.|->)\s*(?:start|tryStart|startOnReservedThread)\s*\(\s*(?:std::move\s*\(\s*)?" + lambda_name + r"\b\s*\)?\s*[,)]", code):
            found.add("pool-start-uncarried", name, " ".join(match.group(0).split()))
    if "Pool" not in code and "pool" not in code:
        return
    # The pools: Qt's shared one, a name held as a QThreadPool (here or in
    # the header), or one whose name says it (a member, a function's).
    pools = set(re.findall(r"\bQThreadPool\s*[*&]?\s*(?:const\s+)?(\w+)\s*[;={(),]", code + header))
    receiver = (r"(?:QThreadPool\s*::\s*globalInstance\s*\(\s*\)|(?<![\w.>])(?:" + "|".join(sorted(pools | {r"\w*[Pp]ool\w*"}))
                + r")\s*(?:\(\s*\))?)")
    for match in re.finditer(receiver + r"\s*(?:\.|->)\s*(?:start|tryStart|startOnReservedThread)\s*\(", code):
        arguments = call_arguments(code, match.end() - 1)
        named = re.match(r"\s*(?:std\s*::\s*move\s*\(\s*)?(\w+)", arguments)
        if re.search(r"\bcarry\s*\(", arguments) or re.match(r"\s*\[", arguments) or (named and named.group(1) in lambdas):
            continue  # carried, or a lambda (found above)
        found.add("pool-start-uncarried", name, " ".join(match.group(0).split()) + " ".join(arguments.split())[:40] + ")")


def image_path_constants(name, text, found):
    # A resource path held first in a constant (or a variable) and then
    # loaded into an image is the same load as the literal in place.
    if any(name.startswith(home) for home in IMAGE_HOMES) or ":/" not in text:
        return
    held = set(re.findall(r"\b(\w+)\s*(?:\[\s*\]\s*)?(?:=\s*|[({]\s*)" + LITERAL + r":/", text))
    for constant in sorted(held):
        use = r"\s*(?:QString(?:::fromLatin1|::fromUtf8)?\s*\(\s*|QLatin1String\s*\(\s*)?" + constant + r"\b(?!\s*\()"
        pattern = r"\bQ(?:Pixmap|Icon)\b(?:\s*[*&]?\s*\w+)?\s*[({]" + use + r"|(?:\.|->)\s*(?:addFile|load)\s*\(" + use
        for match in re.finditer(pattern, text):
            found.add("image-outside-images", name, " ".join(match.group(0).split()))


def qbstring_helpers(root):
    """The names of QBCore's string helpers: the functions of the QBString
    namespace and the exported QBIs… functions."""
    names = set()
    for path in sources(root, "QBCore"):
        if not path.endswith(".h"):
            continue
        code = code_only(read(path))
        for match in re.finditer(r"\bnamespace\s+QBString\s*\{", code):
            body = at_own_depth(call_arguments(code, match.end() - 1, "{", "}"))
            for statement in body.split(";"):
                declared = re.match(r"\s*(?:\w+_EXPORT\s+)?(?:[\w:<>,]+[\s*&]+)+(\w+)\s*\(", statement)
                if declared:
                    names.add(declared.group(1))
        names.update(re.findall(r"_EXPORT\s+[\w:<>*& ]+?\b(QBIs\w+)\s*\(", code))
    return frozenset(names)


@functools.lru_cache(maxsize=None)
def helpers_called(helpers):
    return re.compile(r"\b(?:" + "|".join(sorted(helpers)) + r")\s*[(=]")


# A text or one of its characters, as a parameter's type.
TEXT_PARAMETER = (r"(?:const\s+)?(?:QString|QStringView|QChar|QLatin1String|QLatin1StringView|QLatin1Char|QByteArray"
                  r"|QByteArrayView|QAnyStringView|char16_t|char32_t|char|wchar_t|ushort|unsigned\s+short|auto)\b")


def string_helper_copies(name, code, found, helpers):
    # A library above QBCore calls QBCore's string helper; it keeps no copy
    # of its own under the helper's name (a free function or a named lambda).
    if name.startswith("QBCore/") or not helpers or not helpers_called(helpers).search(code):
        return
    names = "|".join(sorted(helpers))
    # Definitions at any namespace depth: a named namespace's braces kept open.
    # Over a text or a character of it, in any spelling of its type (QString,
    # QStringView, QChar, char16_t, ushort ...).
    for match in re.finditer(r"(?m)^[ \t]*(?:static\s+|inline\s+|constexpr\s+)*(?:[\w:<>,]+[ \t*&]+)+(" + names
                             + r")\s*\(\s*" + TEXT_PARAMETER + r"[^;{}()]*\)\s*(?:noexcept\s*)?(?:->\s*[\w:<>]+\s*)?\{",
                             namespaces_opened(code)):
        found.add("string-helper-copy", name, match.group(1))
    # A named lambda or function object, anywhere.
    for match in re.finditer(r"\b(?:auto|std\s*::\s*function\s*<[^;=]*?>)\s*&{0,2}\s*(" + names
                             + r")\s*(?:=\s*|\{\s*)\[[^\]]*\]\s*\(\s*" + TEXT_PARAMETER, code):
        found.add("string-helper-copy", name, match.group(1))


def namespaces_opened(code, anonymous=True):
    """The text at namespace depth: the bodies of named namespace blocks
    (and of anonymous ones where anonymous) kept as if at file depth, every
    other block's inside blanked (its own braces kept)."""
    out, stack, last = [], [], 0
    token = re.compile(r"\bnamespace\s*(\w+(?:::\w+)*)?\s*\{|[{}]")
    for m in token.finditer(code):
        segment = code[last:m.start()]
        shown = all(stack)
        out.append(segment if shown else NOT_LINE_BREAK.sub(" ", segment))
        word = m.group(0)
        if word.startswith("namespace"):
            opened = shown and (anonymous or m.group(1) is not None)
            stack.append(opened)
            out.append(" " * len(word) if opened else NOT_LINE_BREAK.sub(" ", word))
        elif word == "{":
            out.append("{" if shown else " ")
            stack.append(False)
        else:
            closing = stack.pop() if stack else True
            out.append(" " if closing or not all(stack) else "}")
        last = m.end()
    segment = code[last:]
    out.append(segment if all(stack) else NOT_LINE_BREAK.sub(" ", segment))
    return "".join(out)


STATEMENT_RUN = re.compile(r"(?:\.|->)\s*(?:executeQuery|executeNonQuery|executeQueryDetails|performQueryBlock)\s*\(")


def clients_for_one_statement(name, code, found):
    # A client of one's own keeps one session across statements; one
    # statement runs through the pool (executeQuery with its options).
    if name.startswith("MorrowCore/Pool/") or "createNewClient" not in code:
        return
    for match in re.finditer(r"(?:\.|->)\s*createNewClient\s*\(\s*\)", code):
        # The rest of the block the client is made in.
        depth, end = 0, len(code)
        for brace in BRACE.finditer(code, match.end()):
            depth += 1 if brace.group(0) == "{" else -1
            if depth < 0:
                end = brace.start()
                break
        block = code[match.end():end]
        runs = STATEMENT_RUN.findall(block)
        if len(runs) == 1 and "beginTransaction" not in block:
            found.add("client-for-one-statement", name, "createNewClient() for one " + runs[0].strip(".->( \t"))


class Recorded:
    """A Findings that keeps its calls, to be replayed into the one Findings
    of the run (a worker process's findings travel back as these)."""
    def __init__(self):
        self.calls = []

    def add(self, rule, item, detail=""):
        self.calls.append((rule, item, detail))


JOBS = 1


def per_file(function, arguments):
    """function(*each) over the arguments, in JOBS worker processes where
    there are several (the files are read apart from one another)."""
    arguments = list(arguments)
    if JOBS > 1 and len(arguments) > 100:
        try:
            context = multiprocessing.get_context("fork")
        except ValueError:
            context = None
        if context is not None:
            try:
                with context.Pool(JOBS) as pool:
                    return pool.starmap(function, arguments, chunksize=max(1, len(arguments) // (JOBS * 8)))
            except (pickle.PicklingError, AttributeError):
                pass  # run as another program's module (a profiler's): the workers cannot name the function
    return [function(*each) for each in arguments]


def document_classes(root):
    """Document and every class of QBShared that derives from it, however deep."""
    bases = {}
    for path in sources(root, QBSHARED, tests=True):
        if path.endswith(".h") and "Document" in read(path):
            for derived, heads in re.findall(r"\b(?:class|struct)\s+(?:\w+_EXPORT\s+)?(\w+)\s*(?:final\s*)?:([^{;]*)\{",
                                             code_only(read(path))):
                bases[derived] = set(re.findall(r"(?:public|protected|private)?\s*(?:::\s*)?(\w+)\s*(?:<[^>]*>)?\s*(?:,|$)",
                                                heads.strip()))
    found, grown = {"Document"}, True
    while grown:
        grown = False
        for derived, heads in bases.items():
            if derived not in found and heads & found:
                found.add(derived)
                grown = True
    return frozenset(found)


def document_casts(name, code, found, documents):
    # The panel and the tabs ask the document through their delegates: no
    # file of QBShared outside Documents/ casts to Document or to a class
    # derived from it, in any spelling of a cast.
    if not name.startswith(QBSHARED + "/") or name.startswith(QBSHARED + "/Documents/") or "Document" not in code:
        return
    names = r"(?:::\s*)?(?:" + "|".join(sorted(documents)) + r")\b"
    cast = re.compile(
        r"\b(?:qobject_cast|dynamic_cast|static_cast|reinterpret_cast|const_cast)\s*<\s*(?:const\s+)?" + names
        + r"\s*(?:const\s*)?[*&]\s*>"
        r"|\b(?:std\s*::\s*)?(?:dynamic|static|reinterpret|const)_pointer_cast\s*<\s*(?:const\s+)?" + names + r"\s*>"
        r"|\bqSharedPointer(?:Dynamic|Object|Const)?Cast\s*<\s*(?:const\s+)?" + names + r"\s*>"
        r"|\(\s*(?:const\s+)?" + names + r"\s*\*\s*\)\s*(?=[\w(])")
    for match in cast.finditer(code):
        found.add("document-cast", name, " ".join(match.group(0).split()))


def form_rules(root, found):
    helpers = qbstring_helpers(root)
    documents = document_classes(root)
    for calls in per_file(forms_of_file, ((root, path, helpers, documents) for path in library_sources(root))):
        for call in calls:
            found.add(*call)


def timer_header(path, code, always=False):
    """The code of a .cpp's header, where a timer of its own is started
    (its members are declared there)."""
    if not path.endswith(".cpp") or not (always or re.search(r"(?:\.|->)\s*start\s*\(\s*\)", code)):
        return ""
    header = path[:-4] + ".h"
    return code_only(read(header)) if os.path.exists(header) else ""


def forms_of_file(root, path, helpers, documents=frozenset({"Document"})):
    found = Recorded()
    name = rel(root, path)
    code = code_only(read(path))
    document_casts(name, code, found, documents)
    dialogs_outside_provider(name, code, found)
    pointers, context = frozenset(), ""
    if "fc_executeOnMainThread" in code:
        header = path[:-4] + ".h" if path.endswith(".cpp") else None
        context = code + (code_only(read(header)) if header and os.path.exists(header) else "")
        pointers = pointer_names(context)
    deferrals(name, code, found, pointers, context)
    zero_timers(name, code, found, timer_header(path, code))
    standard_error_writes(name, code, found)
    theme_icons_without_fallback(name, code, found)
    number_type_sets(name, code, found)
    named_work_started(name, code, found, timer_header(path, code, always=True))
    image_path_constants(name, without_comments(read(path)), found)
    string_helper_copies(name, code, found, helpers)
    clients_for_one_statement(name, code, found)
    file_scope_using_namespace(name, code, found)
    number_type_tests(name, code, found)
    errors_set_by_hand(name, code, found)
    numbers_ordered_through_locals(name, code, found)
    error_texts_by_use(name, code, found)
    chained_name_args(name, without_comments(read(path)), found, timer_header(path, code, always=True))
    comment_texts(name, without_code_comments(read(path)), found)
    accent_tables(name, without_code_comments(read(path)), found)
    text = without_comments(read(path))
    placeholders_by_hand(name, text, found)
    wrappers(name, text, found)
    for rule, pattern, homes, *only in FORMS:
        if any(name.startswith(home) for home in homes):
            continue
        if only and not any(name.startswith(folder) for folder in only[0]):
            continue
        if not any(word in text for word in FORM_WORDS[rule]):
            continue
        for match in pattern.finditer(text):
            found.add(rule, name, match.group(0).splitlines()[0])
    return found.calls


def libraries(root):
    """Every library's folder: the top libraries, QBShared, the application
    and each connector."""
    found = [top for top in LIBRARY_ROOTS if top != "Shared"]
    found += [QBSHARED, "Shared/macOS"]
    base = os.path.join(root, CONNECTORS)
    if os.path.isdir(base):
        found += [f"{CONNECTORS}/{name}" for name in sorted(os.listdir(base)) if os.path.isdir(os.path.join(base, name))]
    return [library for library in found if os.path.isdir(os.path.join(root, library))]


def folder_cycles(root, library):
    """The strongly connected groups (of two or more) of a library's folders,
    joined by the includes between them: a quoted path that names a file of
    the library, or its library path (<QBSharedOSX/Tree/...>)."""
    base = os.path.join(root, library)
    prefix = os.path.basename(library) + "/"
    folders = sorted(f for f in os.listdir(base)
                     if os.path.isdir(os.path.join(base, f)) and f not in ("Connectors", "tests", "build")
                     and not f.startswith("."))
    edges = collections.defaultdict(set)
    for folder in folders:
        for path in sources(root, f"{library}/{folder}"):
            for quote, target in INCLUDE.findall(read(path)):
                if target.startswith(prefix):
                    target = target[len(prefix):]
                elif quote == "<":
                    # Another library's header, or the system's.
                    continue
                parts = target.split("/")
                if (len(parts) > 1 and parts[0] in folders and parts[0] != folder
                        and os.path.exists(os.path.join(base, target))):
                    edges[folder].add(parts[0])
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for other in sorted(edges[node]):
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(" ".join(sorted(group)))

    for folder in folders:
        if folder not in index:
            visit(folder)
    return len(folders), sorted(groups)


def cycle_item(library, group):
    # QBShared's entries name only the folders; every other library's lead with the library.
    return group if library == QBSHARED else f"{library}: {group}"


def cycle_library(item):
    library, colon, group = item.partition(": ")
    return (library, group) if colon else (QBSHARED, item)


def cycle_rule(root, found):
    for library in libraries(root):
        count, groups = folder_cycles(root, library)
        for group in groups:
            found.add("folder-cycle", cycle_item(library, group))
        if library == QBSHARED:
            print(f"QBShared: {len(groups)} folder cycle(s) over {count} folders")
            for group in groups:
                print(f"  {len(group.split())}: {group}")
        elif groups:
            print(f"{library}: " + ", ".join(f"{len(group.split())} ({group})" for group in groups))


def read_allowed():
    allowed = collections.Counter()
    if not os.path.exists(ALLOWED_FILE):
        return allowed
    for line in read(ALLOWED_FILE).splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        rule, _, rest = line.partition(" ")
        count = 1
        match = re.match(r"(.*?)\s+x(\d+)$", rest)
        if match:
            rest, count = match.group(1), int(match.group(2))
        allowed[(rule, rest.strip())] = count
    return allowed


def write_allowed(found):
    header = read(ALLOWED_FILE).split(ENTRIES_MARK)[0] if os.path.exists(ALLOWED_FILE) else ""
    lines = [header.rstrip("\n"), "", ENTRIES_MARK + " (rewritten by skeleton.py --write-allowed)"]
    last = None
    for (rule, item), count in sorted(found.counts.items()):
        if rule != last:
            lines.append("")
            last = rule
        lines.append(f"{rule} {item}" + (f" x{count}" if count > 1 else ""))
    with open(ALLOWED_FILE, "w", encoding="utf-8") as handle:
        handle.write("\n".join(lines).lstrip("\n") + "\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(HERE)))
    parser.add_argument("--write-allowed", action="store_true")
    parser.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1),
                        help="worker processes for the per-file readers (1: none)")
    parser.add_argument("--expect", action="store_true",
                        help="the findings must be exactly those of the root's expected.txt")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    global ALLOWED_FILE, JOBS
    JOBS = max(1, args.jobs)
    if args.expect:
        ALLOWED_FILE = os.path.join(root, "expected.txt")

    found = Findings()
    connector_rules(root, found)
    skeleton_table_rule(root, found)
    include_rules(root, found)
    registration_layer_rule(root, found)
    file_scope_rule(root, found)
    one_class_of_a_name_rule(root, found)
    file_pair_rules(root, found)
    unity_exclusion_rule(root, found)
    moc_rule(root, found)
    form_rules(root, found)
    cycle_rule(root, found)

    if args.write_allowed:
        write_allowed(found)
        print(f"wrote {sum(found.counts.values())} allowed findings to {rel(root, ALLOWED_FILE)}")
        return 0

    allowed = read_allowed()
    # A cycle that lost folders is still allowed: it is one that shrank.
    allowed_cycles = [cycle_library(item) for rule, item in allowed if rule == "folder-cycle"]
    failures = 0
    for key, count in sorted(found.counts.items()):
        if key[0] == "folder-cycle":
            library, group = cycle_library(key[1])
            if any(library == other and set(group.split()) <= set(cycle.split()) for other, cycle in allowed_cycles):
                continue
        if count > allowed.get(key, 0):
            rule, item = key
            failures += 1
            extra = count - allowed.get(key, 0)
            print(f"FAIL {rule}: {item}" + (f" ({extra} more than allowed)" if allowed.get(key) else ""))
            for detail in found.details.get(key, [])[-extra:]:
                print(f"       {detail}")
    stale = [key for key in allowed if found.counts.get(key, 0) < allowed[key]]
    for rule, item in sorted(stale):
        if args.expect:
            failures += 1
            print(f"FAIL planted but not found: {rule} {item} (found {found.counts.get((rule, item), 0)})")
        else:
            print(f"note: allowed but gone, drop it from the list: {rule} {item}")
    if args.expect:
        print(f"style fixtures: {'failed' if failures else 'every planted form found by its rule, nothing else'}")
        return 1 if failures else 0
    if failures:
        print(f"{failures} finding(s) beyond scripts/tests/skeleton-allowed.txt: follow the rule STYLE.md gives "
              "(MorrowCore/Client/README.md for the skeleton), or, for a deliberate exception, add the line "
              "with a comment saying why.")
        return 1
    print("skeleton check: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
