"""The layers of the code, read from the #include lines: a file includes only headers
of the layers its folder may use, and each library and program links exactly the
libraries whose headers it includes (PUBLIC for those its headers include)."""

import os
import re
import unittest
from pathlib import Path

SOURCE_DIR = Path(os.environ.get("QUILL_SOURCE_DIR", Path(__file__).resolve().parents[2]))
SRC = SOURCE_DIR / "src"
TESTS = SOURCE_DIR / "tests"

# The layers (folders of src) that each folder's files may include besides its own.
# An entry may also name one header: the commands and src/acad see the engine only
# through its object model.
ENGINE_INTERFACE = "platform/cad/object_model.h"
COMMAND = {"base", "acad", "platform/ui", "lang", "host"}
ALLOWED = {
    "base": set(),
    "platform/user": {"base"},
    "platform/os": {"base", "platform/user"},
    "platform/ui": {"base", "platform/user", "platform/os"},
    "platform/cad": {"base", "platform/user", "platform/os"},
    "platform/lisp": {"base"},
    "lang": {"base", "platform/os", "platform/ui"},
    "acad": {"base", ENGINE_INTERFACE, "platform/os", "platform/ui", "lang"},
    "host": {"base", "acad", "platform/os", "platform/ui", "lang"},
    "replace": COMMAND,
    "labels": COMMAND,
    "exchange": COMMAND | {"platform/os"},
    # The program puts the pieces together.
    "app": {"base", "platform/user", "platform/os", "platform/ui", "platform/cad",
            "platform/lisp", "lang", "acad", "host", "replace", "labels", "exchange"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SOURCE_ENDINGS = (".h", ".cpp")


def files_in(folder):
    return sorted(p for p in folder.iterdir() if p.is_file() and p.name.endswith(SOURCE_ENDINGS))


def includes(path):
    """(line number, include text) of each quoted include of the file."""
    text = path.read_text(encoding="utf-8", errors="replace")
    return [(text.count("\n", 0, m.start()) + 1, m.group(1)) for m in INCLUDE.finditer(text)]


def resolve(path, name, roots):
    """The file a quoted include names: beside the includer first, then in each root."""
    for folder in (path.parent, *roots):
        found = folder / name
        if found.is_file():
            return found.resolve()
    return None


def layer_of(header):
    """The src folder of a header of src, e.g. 'platform/ui'; None outside src."""
    try:
        return header.parent.relative_to(SRC.resolve()).as_posix()
    except ValueError:
        return None


def cmake_calls(path, command):
    """The words of each call of a CMake command in a file (comments dropped)."""
    text = re.sub(r"#[^\n]*", "", path.read_text(encoding="utf-8"))
    return [m.group(1).split() for m in re.finditer(command + r"\(([^)]*)\)", text)]


def split_keywords(words):
    """{keyword: [words after it]} for PUBLIC/PRIVATE lists."""
    lists, current = {"PUBLIC": [], "PRIVATE": []}, None
    for w in words:
        if w in lists:
            current = w
        elif current is None:
            raise AssertionError(f"a dependency before PUBLIC or PRIVATE: {w}")
        else:
            lists[current].append(w)
    return lists


def libraries():
    """{src folder: (library, PUBLIC quill libraries, PRIVATE quill libraries)}."""
    found = {}
    for words in cmake_calls(SRC / "CMakeLists.txt", "quill_library"):
        name, folder, deps = words[0], words[1], split_keywords(words[2:])
        quill = lambda ws: {w for w in ws if w.startswith("quill_")}
        found[folder.removeprefix("src/")] = (name, quill(deps["PUBLIC"]), quill(deps["PRIVATE"]))
    return found


def linked(words):
    return {w for w in words if w.startswith("quill_")}


class Layers(unittest.TestCase):
    def setUp(self):
        self.libs = libraries()
        self.lib_of_layer = {folder: lib[0] for folder, lib in self.libs.items()}

    def src_folders(self):
        return sorted({p.parent.relative_to(SRC).as_posix()
                       for p in SRC.rglob("*") if p.is_file() and p.name.endswith(SOURCE_ENDINGS)})

    def test_every_folder_of_src_has_its_layers(self):
        self.assertEqual(sorted(set(self.src_folders()) - ALLOWED.keys()), [])
        for folder in ALLOWED:
            if folder != "app":
                self.assertIn(folder, self.libs, f"src/{folder} is no quill_library")

    def test_the_layers_run_one_way(self):
        def reach(folder, seen):
            for used in ALLOWED.get(folder, ()):
                used = used if used in ALLOWED else str(Path(used).parent.as_posix())
                if used == folder or used in seen:
                    continue
                seen.add(used)
                reach(used, seen)
            return seen

        for folder in ALLOWED:
            self.assertNotIn(folder, reach(folder, set()), f"src/{folder} reaches itself")

    def test_files_of_src_include_only_allowed_layers(self):
        wrong = []
        for folder in self.src_folders():
            allowed = ALLOWED.get(folder, set()) | {folder}
            for path in files_in(SRC / folder):
                for line, name in includes(path):
                    header = resolve(path, name, [SRC])
                    if header is None:
                        wrong.append(f"{path.relative_to(SOURCE_DIR)}:{line}: no header {name}")
                        continue
                    layer = layer_of(header)
                    shown = header.relative_to(SRC.resolve()).as_posix()
                    if layer not in allowed and shown not in allowed:
                        wrong.append(f"{path.relative_to(SOURCE_DIR)}:{line}: {name} "
                                     f"(src/{folder} may not use {layer})")
        self.assertEqual(wrong, [])

    def included_layers(self, folder, headers_only):
        used = set()
        for path in files_in(SRC / folder):
            if headers_only and not path.name.endswith(".h"):
                continue
            for _, name in includes(path):
                header = resolve(path, name, [SRC])
                layer = header and layer_of(header)
                if layer and layer != folder:
                    used.add(layer)
        return used

    def test_libraries_link_exactly_what_they_include(self):
        for folder, (name, public, private) in self.libs.items():
            with self.subTest(library=name):
                shown = {self.lib_of_layer[x] for x in self.included_layers(folder, True)}
                every = {self.lib_of_layer[x] for x in self.included_layers(folder, False)}
                self.assertEqual(sorted(public), sorted(shown), "PUBLIC: what its headers include")
                self.assertEqual(sorted(private), sorted(every - shown),
                                 "PRIVATE: what only its sources include")

    def test_the_program_links_exactly_what_it_includes(self):
        calls = cmake_calls(SRC / "app" / "CMakeLists.txt", "target_link_libraries")
        self.assertEqual(len(calls), 1)
        want = {self.lib_of_layer[x] for x in self.included_layers("app", False)}
        self.assertEqual(sorted(linked(calls[0])), sorted(want))

    def program_layers(self, paths):
        """The src layers that files include, directly or through headers of tests/."""
        used, todo, seen, wrong = set(), list(paths), set(), []
        while todo:
            path = todo.pop()
            if path in seen:
                continue
            seen.add(path)
            for line, name in includes(path):
                header = resolve(path, name, [TESTS, SRC])
                if header is None:
                    wrong.append(f"{path.relative_to(SOURCE_DIR)}:{line}: no header {name}")
                elif layer_of(header) is not None:
                    used.add(layer_of(header))
                else:
                    todo.append(header)
        self.assertEqual(wrong, [])
        return used

    def test_test_programs_link_exactly_what_they_include(self):
        calls = cmake_calls(TESTS / "CMakeLists.txt", "quill_tests")
        self.assertTrue(calls)
        for words in calls:
            name, folder = words[0], SOURCE_DIR / words[1]
            with self.subTest(program=name):
                used = self.program_layers(files_in(folder))
                self.assertEqual(sorted(linked(words[2:])),
                                 sorted(self.lib_of_layer[x] for x in used))

    def test_benchmarks_and_fuzz_targets_link_what_they_include(self):
        # One link list serves every program of the folder.
        for folder in ("bench", "fuzz"):
            with self.subTest(folder=folder):
                calls = cmake_calls(SOURCE_DIR / folder / "CMakeLists.txt",
                                    "target_link_libraries")
                self.assertEqual(len(calls), 1)
                used = self.program_layers(files_in(SOURCE_DIR / folder))
                missing = {self.lib_of_layer[x] for x in used} - linked(calls[0])
                self.assertEqual(sorted(missing), [])


if __name__ == "__main__":
    unittest.main()
