"""Whole runs of the start-up, the about and help commands and the program itself."""

import shutil
import subprocess
import tempfile
from pathlib import Path

from harness import BINARY_DIR, PROGRAM, QuillTestCase, main

ALL_KEYS = ["V_%d_%d" % (r, c) for r in range(31) for c in range(5)]


class AboutAndHelp(QuillTestCase):
    def test_language_change_persists_in_the_settings_file(self):
        run = self.run_program("about", ["choose Combo1 English", "look", "click OKButton"])
        self.assertOk(run)
        self.assertTranscriptHas(run, 'look fmAbout "About Tarnwickstole 1.0"')
        self.assertEqual(self.settings()["LNG"], "English")
        # The next run starts in English.
        again = self.run_program("about", ["click OKButton"])
        self.assertOk(again)
        self.assertTranscriptHas(again, 'show fmAbout "About Tarnwickstole 1.0"')

    def test_help_command_writes_its_help_line(self):
        run = self.run_program("help")
        self.assertOk(run)
        helps = [line for line in run.transcript if line.startswith("help ")]
        self.assertEqual(len(helps), 1, run)
        self.assertTrue(helps[0].endswith('Tarnwickstole.chm" 0'), helps[0])
        self.assertIn(str(self.data), helps[0])

    def test_codes_are_taken_by_number_or_name(self):
        for command in ("5", "about"):
            with self.subTest(command=command):
                run = self.run_program(command, ["click OKButton"])
                self.assertOk(run)
                self.assertTranscriptHas(run, "show fmAbout")

    def test_web_button_opens_the_product_page_through_the_opener(self):
        page = "https://quill.example/query.php?app=03&ver=01.00&act=00&lng="
        self.write_registry(extra={"ProductPage": page})
        opened = self.dir / "opened.txt"
        opener = self.dir / "opener.sh"
        opener.write_text('#!/bin/sh\nprintf "%%s" "$1" > "%s"\n' % opened)
        opener.chmod(0o755)
        run = self.run_program("about", ["click BtnWeb"], args=["--opener", str(opener)])
        self.assertOk(run)
        self.assertTranscriptHas(run, 'open "%sFrançais"' % page)
        self.assertEqual(opened.read_text(encoding="utf-8"), page + "Français")

    def test_other_code_runs_nothing(self):
        run = self.run_program("01")
        self.assertOk(run)
        self.assertEqual(run.transcript, ['show fmOwner "Boîte de dialogue"', "hide fmOwner"])
        self.assertIn("runs nothing", run.stderr)


class StartUpAndSettings(QuillTestCase):
    def test_missing_settings_file_shows_the_error_box_and_exits_normally(self):
        (self.data / "Tarnwickstole.ini").unlink()
        run = self.run_program("about", ["answer OK"])
        self.assertOk(run)
        boxes = [line for line in run.transcript if line.startswith("message ")]
        self.assertEqual(len(boxes), 1, run)
        self.assertTrue(boxes[0].startswith(
            'message "Tarnwickstole 1.0" exclamation OK "Erreur 53\\r\\n'), boxes[0])
        self.assertTranscriptLacks(run, "show fmAbout")
        self.assertFalse((self.data / "Tarnwickstole.ini").exists())
        self.read_drawing(run.output)

    def test_settings_file_holds_all_155_keys_after_a_run(self):
        (self.data / "Tarnwickstole.ini").write_bytes("Lng=Français\r\n".encode("cp1252"))
        run = self.run_program("about", ["click OKButton"])
        self.assertOk(run)
        lines = self.settings_text().splitlines()
        self.assertEqual(lines[0], "Lng=Français")
        self.assertEqual([line.split("=")[0] for line in lines[1:]], ALL_KEYS)

    def test_registry_from_the_environment(self):
        run = self.run_program("about", ["click OKButton"], registry=False,
                               env={"TARNWICKSTOLE_REGISTRY": str(self.registry)})
        self.assertOk(run)
        self.assertTranscriptHas(run, "show fmAbout")

    def test_two_exec_calls_on_one_object_then_a_new_object(self):
        script = [
            "choose Combo1 English", "click OKButton",
            "exec 5", "click OKButton",
            "release",
            "exec 5", "click OKButton",
        ]
        run = self.run_program("about", script)
        self.assertOk(run)
        self.assertInOrder(run, [
            'show fmAbout "A propos de Tarnwickstole 1.0"', "hide fmAbout",
            'exec "5"', 'show fmAbout "About Tarnwickstole 1.0"', "hide fmAbout",
            "release",
            'exec "5"', 'show fmOwner', 'show fmAbout "About Tarnwickstole 1.0"', "hide fmAbout",
        ])
        self.assertEqual(sum(1 for line in run.transcript if line.startswith("show fmOwner")), 3)
        self.assertEqual(self.settings()["LNG"], "English")


class Failures(QuillTestCase):
    def test_bad_script_line_exits_non_zero_and_leaves_the_drawing(self):
        before = self.file_bytes(self.drawing)
        run = self.run_program("about", ["click NoSuchButton"], output=None)
        self.assertNotEqual(run.returncode, 0)
        self.assertEqual(len(run.stderr.strip().splitlines()), 1, run.stderr)
        self.assertIn("run1.script:1", run.stderr)
        self.assertEqual(self.file_bytes(self.drawing), before)

    def test_script_ending_while_a_dialog_waits_saves_nothing(self):
        run = self.run_program("about", [])
        self.assertNotEqual(run.returncode, 0)
        self.assertFalse(run.output.exists())
        self.assertEqual(len(run.stderr.strip().splitlines()), 1, run.stderr)

    def test_unreadable_drawing_exits_non_zero_with_a_clear_message(self):
        self.drawing.write_text("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\nnot a number\n")
        before = self.file_bytes(self.drawing)
        run = self.run_program("about", ["click OKButton"], output=None)
        self.assertNotEqual(run.returncode, 0)
        message = run.stderr.strip().splitlines()
        self.assertEqual(len(message), 1, run.stderr)
        self.assertIn("in.dxf", message[0])
        self.assertIn("cannot read the drawing", message[0])
        self.assertEqual(self.file_bytes(self.drawing), before)
        self.assertEqual(run.transcript, [])

    def test_missing_drawing_exits_non_zero(self):
        run = self.run_program("about", ["click OKButton"], drawing=self.dir / "absent.dxf")
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("absent.dxf", run.stderr)
        self.assertFalse((self.dir / "out.dxf").exists())

    def test_failed_save_exits_non_zero(self):
        run = self.run_program("about", ["click OKButton"], output="no/such/folder/out.dxf")
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("cannot save the drawing", run.stderr)


class Program(QuillTestCase):
    def test_saves_in_place_or_to_the_output_readable_by_ezdxf(self):
        run = self.run_program("about", ["click OKButton"])
        self.assertOk(run)
        self.read_drawing(run.output)
        in_place = self.run_program("about", ["click OKButton"], output=None)
        self.assertOk(in_place)
        self.read_drawing(self.drawing)

    def test_help_option_and_usage_errors(self):
        shown = subprocess.run([str(PROGRAM), "--help"], capture_output=True, text=True)
        self.assertEqual(shown.returncode, 0)
        self.assertIn("Usage: quillarven", shown.stdout)
        for args in (["--bogus", "a.dxf", "about"], ["a.dxf"], ["--aperture", "x", "a.dxf", "5"]):
            with self.subTest(args=args):
                bad = subprocess.run([str(PROGRAM)] + args, capture_output=True, text=True)
                self.assertEqual(bad.returncode, 2)
                self.assertIn("quillarven:", bad.stderr)

    def test_snapshots_are_written_when_asked(self):
        pictures = self.dir / "pictures"
        pictures.mkdir()
        run = self.run_program("about", ["click OKButton"], args=["--snapshots", str(pictures)])
        self.assertOk(run)
        self.assertTrue(any(p.name.endswith("fmAbout.svg") for p in pictures.iterdir()),
                        list(pictures.iterdir()))

    def test_without_visual_lisp_the_error_box_shows(self):
        run = self.run_program("about", ["answer OK"], args=["--vl-interfaces", "Other.App"])
        self.assertOk(run)
        self.assertTranscriptHas(run, 'message "Tarnwickstole 1.0" exclamation OK "Erreur 91')

    def test_numbered_interface_name_still_connects(self):
        run = self.run_program("about", ["click OKButton"],
                               args=["--vl-interfaces", "VL.Application.20"])
        self.assertOk(run)
        self.assertTranscriptHas(run, "show fmAbout")


class Install(QuillTestCase):
    def test_installed_program_finds_its_data_folder(self):
        cmake = shutil.which("cmake")
        if not cmake:
            self.skipTest("cmake is not on the path")
        prefix = self.dir / "prefix"
        done = subprocess.run([cmake, "--install", str(BINARY_DIR), "--prefix", str(prefix)],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        registry = (prefix / "etc" / "tarnwickstole" / "registry.reg").read_text(encoding="utf-8")
        self.assertIn('"InstallPath"="%s"' % (prefix / "share" / "tarnwickstole"), registry)
        for name in ("Tarnwickstole.ini", "Tarnwickstole.chm"):
            self.assertTrue((prefix / "share" / "tarnwickstole" / name).exists(), name)
        script = self.write_script(["click OKButton"])
        run = subprocess.run([str(prefix / "bin" / "quillarven"), "--script", str(script),
                              "--output", str(self.dir / "out.dxf"), str(self.drawing), "about"],
                             capture_output=True, text=True, env={"PATH": "/usr/bin:/bin"})
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("show fmAbout", run.stdout)


if __name__ == "__main__":
    main()
