"""What a new user meets: drawings left alone, demos that change nothing the
repository ships, the terminal showing each thing once, clear set-up errors."""

import os
import re
import shlex
import shutil
import subprocess
import time
from pathlib import Path

from harness import PROGRAM, SAMPLE, SOURCE_DIR, QuillTestCase, main


class InPlace(QuillTestCase):
    def age_drawing(self):
        old = time.time() - 3600
        os.utime(self.drawing, (old, old))
        return self.file_bytes(self.drawing), os.stat(self.drawing).st_mtime_ns

    def test_a_run_that_changes_nothing_leaves_the_file_alone(self):
        cases = [
            ("about", ["click OKButton"]),
            ("bogus", []),                                   # an unknown command runs nothing
            ("extract", ["click BtnClose"]),                 # a dialog closed at once
        ]
        for command, script in cases:
            with self.subTest(command=command):
                before = self.age_drawing()
                run = self.run_program(command, script, output=None)
                self.assertOk(run)
                self.assertEqual((self.file_bytes(self.drawing), os.stat(self.drawing).st_mtime_ns),
                                 before)

    def test_an_extraction_saved_to_a_data_file_leaves_the_drawing_alone(self):
        (self.dir / "exchange").mkdir()
        script = (SOURCE_DIR / "data" / "demo" / "extract.script").read_text(encoding="utf-8")
        before = self.age_drawing()
        run = self.run_program("extract", script.splitlines(), output=None, args=["--locale", "."])
        self.assertOk(run)
        self.assertTrue((self.dir / "exchange" / "portes.txt").exists())
        self.assertEqual((self.file_bytes(self.drawing), os.stat(self.drawing).st_mtime_ns), before)

    def test_a_run_that_changes_the_drawing_saves_it_in_place(self):
        before = self.age_drawing()
        run = self.run_program("replace", [
            "choose lstDestination Porte", "choose CboBlocReplacer Fenetre",
            "click BtnReplace", "answer OK", "click BtnClose"], output=None)
        self.assertOk(run)
        self.assertNotEqual(self.file_bytes(self.drawing), before[0])
        doc = self.read_drawing(self.drawing)
        self.assertEqual(len(doc.modelspace().query('INSERT[name=="Porte"]')), 0)

    def test_the_output_is_written_even_when_nothing_changed(self):
        run = self.run_program("about", ["click OKButton"])
        self.assertOk(run)
        self.assertEqual(self.file_bytes(run.output), self.file_bytes(self.drawing))


class Scripts(QuillTestCase):
    def test_a_script_that_starts_with_a_byte_order_mark_runs(self):
        script = self.dir / "bom.script"
        script.write_bytes(b"\xef\xbb\xbfclick OKButton\n")
        run = self.run_program("about", args=["--script", str(script)])
        self.assertOk(run)
        self.assertTranscriptHas(run, "hide fmAbout")

    def test_an_error_quotes_the_action_without_its_comment(self):
        run = self.run_program("about", ["click Nothing   # no such button"])
        self.assertNotEqual(run.returncode, 0)
        self.assertIn(":1: 'click Nothing': ", run.stderr)

    def test_top_level_exec_takes_command_names(self):
        run = self.run_program("about", ["click OKButton", "exec about", "click OKButton",
                                         "exec nothing"])
        self.assertOk(run)
        self.assertTranscriptHas(run, 'exec "5"')
        self.assertTranscriptHas(run, 'exec "nothing"')
        self.assertEqual(run.transcript.count('show fmAbout "A propos de Tarnwickstole 1.0"'), 2)
        self.assertIn("'nothing' is no command code or name", run.stderr)

    def test_dash_h_prints_the_usage(self):
        for flag in ("-h", "--help"):
            proc = subprocess.run([str(PROGRAM), flag], capture_output=True, text=True)
            self.assertEqual(proc.returncode, 0)
            self.assertTrue(proc.stdout.startswith("Usage: quillarven"), proc.stdout)


class SetUpFaults(QuillTestCase):
    def test_a_registry_file_without_a_data_folder_names_itself(self):
        missing = self.dir / "missing.reg"
        empty = self.dir / "empty.reg"
        empty.write_text("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n", encoding="cp1252")
        nowhere = self.dir / "nowhere.reg"
        nowhere.write_text("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Orvelle\\Tarnwickstole\\1.0]\n"
                           "\"InstallPath\"=\"/no/such/folder\"\n", encoding="cp1252")
        unreadable = self.dir / "folder.reg"
        unreadable.mkdir()
        cases = [(missing, "does not exist"), (empty, "names no data folder"),
                 (nowhere, "/no/such/folder"), (unreadable, "cannot be read")]
        for registry, says in cases:
            with self.subTest(registry=registry.name):
                run = self.run_program("about", ["answer OK"], registry=False,
                                       args=["--registry", str(registry)])
                self.assertOk(run)
                self.assertIn(str(registry), run.stderr)
                self.assertIn(says, run.stderr)
                self.assertTranscriptHas(run, 'message "Tarnwickstole 1.0" exclamation OK "Erreur')


class Terminal(QuillTestCase):
    def run_terminal(self, command, typed, args=()):
        cmd = [str(PROGRAM), "--output", str(self.dir / "out.dxf")] + list(args) + \
              [str(self.drawing), command]
        env = dict(os.environ, LC_ALL="C.UTF-8")
        env.pop("TARNWICKSTOLE_REGISTRY", None)
        return subprocess.run(cmd, input=typed, capture_output=True, text=True, env=env,
                              cwd=self.dir, timeout=60)

    def test_a_message_box_shows_once_with_its_line_breaks(self):
        # No data folder: the start-up's error box, whose text holds CR LF.
        proc = self.run_terminal("about", "answer Retry\nanswer OK\n",
                                 args=["--registry", str(self.dir / "missing.reg")])
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertEqual(proc.stdout.count("Erreur 53"), 1, proc.stdout)
        self.assertIn('message "Tarnwickstole 1.0" exclamation OK\n  Erreur 53\n  File not found',
                      proc.stdout)
        self.assertNotIn("\\r\\n", proc.stdout)
        self.assertIn("error: the box has no button Retry", proc.stdout)
        self.assertIn("missing.reg", proc.stderr)

    def test_a_dialog_and_its_look_show_once_each(self):
        proc = self.run_terminal("about", "clik\nlook\nclick OKButton\n",
                                 args=["--registry", str(self.registry)])
        self.assertEqual(proc.returncode, 0, proc.stderr)
        # The view before the first read, then the look asked for: never a third time.
        self.assertEqual(proc.stdout.count("look fmAbout "), 2, proc.stdout)
        self.assertNotIn("show fmAbout", proc.stdout)  # no transcript at the terminal
        self.assertEqual(self.file_bytes(self.dir / "out.dxf"), self.file_bytes(self.drawing))

    def test_the_top_level_help_speaks_of_commands(self):
        proc = self.run_terminal("bogus", "help\nquit\n", args=["--registry", str(self.registry)])
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertIn("exec CODE|NAME", proc.stdout)
        self.assertNotIn("QVL101", proc.stdout)
        self.assertNotIn("entry method", proc.stdout)


def readme_commands():
    """The program's command lines in README's shell blocks."""
    text = (SOURCE_DIR / "README.md").read_text(encoding="utf-8")
    lines = []
    for block in re.findall(r"```sh\n(.*?)```", text, re.S):
        lines += [l for l in block.splitlines() if l.startswith("build/bin/quillarven ")]
    return lines


class Demos(QuillTestCase):
    def git_status(self):
        proc = subprocess.run(["git", "-C", str(SOURCE_DIR), "status", "--porcelain",
                               "--untracked-files=all"], capture_output=True, text=True)
        return proc.stdout if proc.returncode == 0 else None

    def test_the_demos_and_readme_examples_leave_the_repository_unchanged(self):
        if shutil.which("git") is None or self.git_status() is None:
            self.skipTest("the sources are not a git work tree")
        before = self.git_status()
        # What run-demo.sh sets up in the build tree, here in a folder of the test.
        build = self.dir / "build"
        demo = build / "demo"
        (demo / "exchange").mkdir(parents=True)
        for name in ("extract.script", "reinsert.script"):
            shutil.copy(SOURCE_DIR / "data" / "demo" / name, demo / name)
        shipped = SOURCE_DIR / "data" / "demo" / "exchange" / "portes.txt"
        shutil.copy(shipped, demo / "exchange" / "portes.txt")
        runs = [["--script", "data/demo/replace.script", "--locale", ".", "--snapshots",
                 "build/demo/snapshots", "--output", "build/demo/sample-replaced.dxf",
                 "data/sample.dxf", "replace"]]
        commands = readme_commands()
        self.assertGreaterEqual(len(commands), 5, commands)
        for line in commands:
            words = shlex.split(line)[1:]
            if words[-1] in ("labels", "replace", "extract", "reinsert", "help", "about"):
                runs.append(words)
        env = dict(os.environ, LC_ALL="C.UTF-8")
        env.pop("TARNWICKSTOLE_REGISTRY", None)
        for words in runs:
            # Paths under build/ go to the test's build folder; the others are the sources'.
            args = [str(self.dir / w) if w.startswith("build/") else
                    str(SOURCE_DIR / w) if (SOURCE_DIR / w).exists() and "/" in w else w
                    for w in words]
            interactive = "--script" not in words
            proc = subprocess.run([str(PROGRAM), "--registry", str(self.registry)] + args,
                                  input="close\nquit\n" if interactive else None,
                                  capture_output=True, text=True, env=env, cwd=self.dir,
                                  timeout=120)
            with self.subTest(command=" ".join(words)):
                self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertEqual(self.file_bytes(demo / "exchange" / "portes.txt"), self.file_bytes(shipped))
        self.assertTrue((demo / "snapshots" / "003-fmReplace-look.svg").exists())
        self.assertEqual(self.git_status(), before)
        self.assertEqual(self.file_bytes(SAMPLE), subprocess.run(
            ["git", "-C", str(SOURCE_DIR), "show", "HEAD:data/sample.dxf"],
            capture_output=True).stdout)


if __name__ == "__main__":
    main()
