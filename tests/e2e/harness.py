"""Whole runs of the quillarven program, for the end-to-end tests.

Each test case derives from ``QuillTestCase``. Before every test it gets a
folder of its own (``self.dir``) holding:

* ``data/``: a copy of the built data folder (``$QUILL_BINARY_DIR/share/tarnwickstole``),
  with the settings file taken fresh from the source tree's ``data/`` (runs from
  the build tree rewrite the built one);
* ``registry.reg``: a registry file whose "InstallPath" names that copy;
* ``in.dxf``: a copy of ``data/sample.dxf`` (or any drawing the test writes).

``self.run_program(command, script=[...])`` writes the script, runs the built
program with ``--registry``, ``--script``, ``--transcript`` and ``--output``
(the result goes to ``out.dxf`` unless ``output=None``, which saves in place)
and returns a ``Run``: ``returncode``, ``stdout``, ``stderr``, ``transcript``
(a list of lines) and ``output`` (the path written). Further keywords:
``drawing=`` another drawing, ``args=[...]`` more options, ``registry=False``
to pass no ``--registry`` (with ``env={...}`` for TARNWICKSTOLE_REGISTRY), and
``write_registry(extra={"ProductPage": ...})`` adds values to the product's key.

Helpers: ``write_script``, ``new_drawing`` / ``save_drawing`` (ezdxf),
``read_drawing`` (``ezdxf.readfile`` and a clean ``doc.audit()``),
``settings()`` / ``settings_text()`` (the settings file, Windows-1252),
``assertTranscriptHas`` / ``assertInOrder`` and ``file_bytes``.

Environment: ``QUILL_BINARY_DIR`` (the build tree; CTest sets it) and
``QUILL_SOURCE_DIR`` (default: two folders above this file). Run one file with
``QUILL_BINARY_DIR=build /usr/bin/python3 tests/e2e/test_host.py``.

Example::

    class AboutTest(QuillTestCase):
        def test_ok_closes(self):
            run = self.run_program("about", ["click OKButton"])
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertTranscriptHas(run, 'hide fmAbout')
"""

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

SOURCE_DIR = Path(os.environ.get("QUILL_SOURCE_DIR", Path(__file__).resolve().parents[2])).resolve()
BINARY_DIR = Path(os.environ.get("QUILL_BINARY_DIR", SOURCE_DIR / "build")).resolve()
PROGRAM = BINARY_DIR / "bin" / "quillarven"
BUILT_DATA = BINARY_DIR / "share" / "tarnwickstole"
SOURCE_DATA = SOURCE_DIR / "data"
SAMPLE = SOURCE_DATA / "sample.dxf"
SETTINGS_NAME = "Tarnwickstole.ini"
REGISTRY_KEY = r"HKEY_LOCAL_MACHINE\Software\Orvelle\Tarnwickstole\1.0"


def quote(text):
    """A script argument in double quotes, with \\ and \" escaped."""
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def registry_text(data_folder, extra=None):
    """A .reg file naming data_folder as "InstallPath" (plus extra name/value pairs)."""
    values = {"InstallPath": str(data_folder)}
    values.update(extra or {})
    lines = ["Windows Registry Editor Version 5.00", "", "[" + REGISTRY_KEY + "]"]
    for name, value in values.items():
        lines.append(quote(name) + "=" + quote(value))
    return "\n".join(lines) + "\n"


class Run:
    """What one run of the program left: exit status, output streams, transcript."""

    def __init__(self, proc, transcript_path, output):
        self.returncode = proc.returncode
        self.stdout = proc.stdout
        self.stderr = proc.stderr
        self.output = output
        text = transcript_path.read_text(encoding="utf-8") if transcript_path.exists() else ""
        self.transcript = text.splitlines()

    def __repr__(self):
        return "Run(rc=%d)\n--- stderr\n%s--- transcript\n%s" % (
            self.returncode, self.stderr, "\n".join(self.transcript))


class QuillTestCase(unittest.TestCase):
    """A test with its own data folder, registry file and drawing (see the module)."""

    maxDiff = None

    def setUp(self):
        if not PROGRAM.exists():
            self.fail("the program is not built: %s" % PROGRAM)
        self._tmp = tempfile.TemporaryDirectory(prefix="quill-e2e-")
        self.dir = Path(self._tmp.name)
        self.data = self.dir / "data"
        shutil.copytree(BUILT_DATA, self.data)
        fresh = SOURCE_DATA / SETTINGS_NAME
        if fresh.exists():
            shutil.copyfile(fresh, self.data / SETTINGS_NAME)
        self.registry = self.dir / "registry.reg"
        self.write_registry()
        self.drawing = self.dir / "in.dxf"
        if SAMPLE.exists():
            shutil.copyfile(SAMPLE, self.drawing)
        self._scripts = 0

    def tearDown(self):
        self._tmp.cleanup()

    # --- set-up helpers

    def write_registry(self, data_folder=None, extra=None):
        """Rewrites the test's registry file (default: naming the test's data copy)."""
        folder = self.data if data_folder is None else data_folder
        self.registry.write_text(registry_text(folder, extra), encoding="utf-8")

    def write_script(self, lines, name=None):
        """Writes the script lines (one action each) and returns its path."""
        self._scripts += 1
        path = self.dir / (name or "run%d.script" % self._scripts)
        path.write_text("\n".join(lines) + "\n", encoding="utf-8")
        return path

    @staticmethod
    def new_drawing(version="R2010"):
        import ezdxf
        return ezdxf.new(version)

    def save_drawing(self, doc, name="in.dxf"):
        """Saves an ezdxf document into the test folder and makes it the drawing."""
        path = self.dir / name
        doc.saveas(path)
        self.drawing = path
        return path

    # --- running

    def run_program(self, command, script=(), drawing=None, output="out.dxf", args=(),
                    registry=True, env=None, timeout=120):
        """Runs `quillarven [args] DRAWING COMMAND` with the script lines given."""
        drawing = Path(drawing) if drawing is not None else self.drawing
        script_path = self.write_script(list(script))
        self._runs = getattr(self, "_runs", 0) + 1
        transcript = self.dir / ("transcript%d.txt" % self._runs)
        cmd = [str(PROGRAM)]
        if registry:
            cmd += ["--registry", str(self.registry)]
        cmd += ["--script", str(script_path), "--transcript", str(transcript)]
        out_path = None
        if output is not None:
            out_path = self.dir / output
            cmd += ["--output", str(out_path)]
        cmd += list(args) + [str(drawing), command]
        full_env = dict(os.environ)
        full_env.pop("TARNWICKSTOLE_REGISTRY", None)
        # The program takes its number format from the environment: pin it, so a
        # test reads the same on every machine unless it passes --locale or env.
        for var in ("LC_ALL", "LC_NUMERIC", "LANG"):
            full_env.pop(var, None)
        full_env["LC_ALL"] = "C.UTF-8"
        full_env.update(env or {})
        proc = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout,
                              env=full_env, cwd=self.dir)
        return Run(proc, transcript, out_path if out_path is not None else drawing)

    # --- reading results

    def read_drawing(self, path):
        """Reads a DXF result with ezdxf and checks that its audit finds no error."""
        import ezdxf
        doc = ezdxf.readfile(str(path))
        auditor = doc.audit()
        self.assertEqual(len(auditor.errors), 0,
                         "audit of %s: %s" % (path, [e.message for e in auditor.errors]))
        return doc

    def settings_text(self):
        return (self.data / SETTINGS_NAME).read_bytes().decode("cp1252")

    def settings(self):
        """The settings file as {KEY (upper case): value}, the first line of a key winning."""
        result = {}
        for line in self.settings_text().splitlines():
            if "=" in line:
                key, value = line.split("=", 1)
                result.setdefault(key.strip().upper(), value)
        return result

    @staticmethod
    def file_bytes(path):
        return Path(path).read_bytes()

    # --- assertions

    def assertOk(self, run):
        self.assertEqual(run.returncode, 0, repr(run))

    def assertTranscriptHas(self, run, fragment):
        """Some transcript line contains fragment."""
        if not any(fragment in line for line in run.transcript):
            self.fail("no transcript line contains %r\n%r" % (fragment, run))

    def assertTranscriptLacks(self, run, fragment):
        hits = [line for line in run.transcript if fragment in line]
        if hits:
            self.fail("unexpected transcript lines %r\n%r" % (hits, run))

    def assertInOrder(self, run, fragments):
        """Lines containing each fragment appear in this order."""
        pos = 0
        for fragment in fragments:
            while pos < len(run.transcript) and fragment not in run.transcript[pos]:
                pos += 1
            if pos == len(run.transcript):
                self.fail("%r not found in order\n%r" % (fragment, run))
            pos += 1


def main():
    unittest.main(verbosity=2)
