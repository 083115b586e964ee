#!/usr/bin/env python3
"""Checks the tree against the rules STYLE.md and MorrowCore/Client/README.md
write down: the connector skeleton's folders and files, the forbidden forms
(a second way of doing what has one way), and the include cycles between
QBShared's folders.

What the tree did otherwise when a rule was written stands in
scripts/tests/skeleton-allowed.txt; anything beyond it fails, so a new copy
or a second way is caught at the change that adds it.

  scripts/tests/skeleton.py                    check (exit 1 on a finding)
  scripts/tests/skeleton.py --root DIR         check another checkout
  scripts/tests/skeleton.py --write-allowed    rewrite the list's entries from
                                               the tree (after a merge; read
                                               the diff before committing it)
"""
import argparse
import collections
import os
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


def read(path):
    with open(path, encoding="utf-8", errors="replace") as handle:
        return handle.read()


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
        # One public class per header, named after it.
        for path in sources(root, here):
            if not path.endswith(".h"):
                continue
            stem = os.path.basename(path)[:-2]
            for match in re.finditer(r"^class\s+[A-Z0-9_]+_EXPORT\s+(\w+)\b(?!\s*;)", read(path), re.M):
                if match.group(1) != stem:
                    found.add("public-class-file", f"{rel(root, path)} {match.group(1)}")


def include_rules(root, found):
    for path in library_sources(root, tests=True):
        text = read(path)
        name = rel(root, path)
        is_test = "/tests/" in name
        for match in INCLUDE.finditer(text):
            quote, target = match.groups()
            if quote == '"' and target.startswith("../"):
                found.add("upward-include", name, target)
            elif quote == '"' and "/" in target and path.endswith(".h") and not is_test:
                found.add("quoted-folder-include", name, target)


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
FORMS = [
    ("file-scope-using-namespace", re.compile(r"^using namespace\b", re.M), ()),
    ("logging", re.compile(r"\bq(Debug|Warning|Info|Critical)\s*\(|QBLogHelper::sharedInstance\(\)\.logMessage\("),
     ("QBCore/Logging/",)),
    ("dialog-outside-provider",
     re.compile(r"\bnew\s+Q(FileDialog|MessageBox)\b|\bQ(FileDialog|MessageBox)::\w+\s*\(|\bQ(FileDialog|MessageBox)\s+\w+\s*[({;]"),
     ("Shared/QBSharedOSX/Dialogs/",)),
    ("main-thread-through-app",
     re.compile(r"QMetaObject::invokeMethod\(\s*(qApp|QCoreApplication::instance\(\))|QTimer::singleShot\(\s*0\s*,\s*(qApp|QCoreApplication::instance\(\))"),
     ()),
    ("accent-folding", re.compile(r"\.normalized\(\s*QString::NormalizationForm_K?D\b"),
     ("QBCore/Extensions/StringDiacriticFolding.",)),
    ("settings-outside-defaults", re.compile(r"\bQSettings\b"), ("QBCore/Platform/QBUserDefaults.",)),
    ("string-helper-outside-qbcore",
     re.compile(r"^namespace QBString\b|^[A-Z0-9_]+_EXPORT\s+[\w:<>]+\s+QBIs\w+\s*\(", re.M), ("QBCore/",)),
    ("document-cast", re.compile(r"\b(qobject_cast|dynamic_cast)<\s*Document\s*\*\s*>"), ("Shared/QBSharedOSX/Documents/",),
     ("Shared/QBSharedOSX/",)),
    ("error-set-by-hand", re.compile(r"if\s*\(\s*error\s*\)\s*\*error\s*="), ("QBCore/Platform/QBError.h",)),
    ("image-outside-images", re.compile(r'\bQ(Pixmap|Icon)\s*\(\s*(QStringLiteral\(\s*)?":/'), ()),
    ("pool-start-uncarried", re.compile(r"(\.|->)start\(\s*\[[^\]]*\]\s*(\([^)]*\))?\s*(mutable\s*)?\{"),
     ("QBCore/Concurrency/QBHandedOver.h",)),
    ("named-query-filled-by-hand", re.compile(r'\.replace\(\s*QStringLiteral\(\s*"\{[A-Z_]+\}"'), (),
     (CONNECTORS + "/", "MorrowCore/")),
]


def call_arguments(text, start):
    """The text between the parenthesis at start and the one closing it."""
    depth = 0
    for index in range(start, len(text)):
        if text[index] == "(":
            depth += 1
        elif text[index] == ")":
            depth -= 1
            if depth == 0:
                return text[start + 1:index]
    return text[start + 1:]


def queued_invokes(name, text, found):
    # Deferring is QTimer::singleShot(0, context, ...); QBDispatch is the one
    # place that queues onto the application object.
    if name.startswith("QBCore/Platform/QBDispatch."):
        return
    for match in re.finditer(r"QMetaObject::invokeMethod\s*\(", text):
        if "Qt::QueuedConnection" in call_arguments(text, match.end() - 1):
            found.add("queued-invoke", name, "QMetaObject::invokeMethod(..., Qt::QueuedConnection)")


# What reads as a name or a path among a call's arguments.
NAME_ARGUMENT = re.compile(r"escape\w*\(|\b\w*(?:[Nn]ame|[Pp]ath)\b|\btable\b")


def chained_name_args(name, text, found):
    # QString("%1 %2").arg(name).arg(n) substitutes inside the name: a name
    # holding "%2" takes the second value. One arg() with every value, or a
    # concatenation, substitutes each once.
    for match in re.finditer(r"\.arg\s*\(", text):
        arguments = call_arguments(text, match.end() - 1)
        end = match.end() + len(arguments) + 1
        if re.match(r"\s*\.arg\s*\(", text[end:end + 80]) and NAME_ARGUMENT.search(arguments):
            found.add("name-in-chained-arg", name, ".arg(" + arguments.splitlines()[0].strip() + ").arg(")


def form_rules(root, found):
    for path in library_sources(root):
        name = rel(root, path)
        queued_invokes(name, without_comments(read(path)), found)
        chained_name_args(name, without_comments(read(path)), found)
        text = None
        for rule, pattern, homes, *only in FORMS:
            if any(name.startswith(home) for home in homes):
                continue
            if only and not any(name.startswith(folder) for folder in only[0]):
                continue
            if text is None:
                text = without_comments(read(path))
            for match in pattern.finditer(text):
                found.add(rule, name, match.group(0).splitlines()[0])


def folder_cycles(root):
    """The strongly connected groups (of two or more) of QBShared's folders,
    joined by the includes between them."""
    base = os.path.join(root, QBSHARED)
    folders = sorted(f for f in os.listdir(base)
                     if os.path.isdir(os.path.join(base, f)) and f not in ("Connectors", "tests"))
    edges = collections.defaultdict(set)
    for folder in folders:
        for path in sources(root, f"{QBSHARED}/{folder}"):
            for _, target in INCLUDE.findall(read(path)):
                parts = target.removeprefix("QBSharedOSX/").split("/")
                if len(parts) > 1 and parts[0] in folders and parts[0] != folder:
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


def cycle_rule(root, found):
    count, groups = folder_cycles(root)
    for group in groups:
        found.add("folder-cycle", group)
    print(f"QBShared: {len(groups)} folder cycle(s) over {count} folders")
    for group in groups:
        print(f"  {len(group.split())}: {group}")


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
    args = parser.parse_args()
    root = os.path.abspath(args.root)

    found = Findings()
    connector_rules(root, found)
    include_rules(root, found)
    moc_rule(root, found)
    form_rules(root, found)
    cycle_rule(root, found)

    if args.write_allowed:
        write_allowed(found)
        print(f"wrote {sum(found.counts.values())} allowed findings to {rel(root, ALLOWED_FILE)}")
        return 0

    allowed = read_allowed()
    # A cycle that lost folders is still allowed: it is one that shrank.
    allowed_cycles = [set(item.split()) for rule, item in allowed if rule == "folder-cycle"]
    failures = 0
    for key, count in sorted(found.counts.items()):
        if key[0] == "folder-cycle" and any(set(key[1].split()) <= cycle for cycle in allowed_cycles):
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
        print(f"note: allowed but gone, drop it from the list: {rule} {item}")
    if failures:
        print(f"{failures} finding(s) beyond scripts/tests/skeleton-allowed.txt: follow the rule STYLE.md gives "
              "(MorrowCore/Client/README.md for the skeleton), or, for a deliberate exception, add the line "
              "with a comment saying why.")
        return 1
    print("skeleton check: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
