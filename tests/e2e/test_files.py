"""Whole runs on drawing files other programs write, or that are no drawings at all:
a file cut after its last section, folders, devices and pipes, R12 files whose
records share handles."""

import os
from pathlib import Path

from harness import QuillTestCase, main

# A command that changes nothing in the drawing: the run loads it and saves it.
ABOUT = ("about", ["click OKButton"])

# A minimal R12 file as CAM programs write it: the POLYLINE's first VERTEX takes the
# POLYLINE's handle 90 (at line 22; the POLYLINE's is at line 8, both after `header`).
CAM_ENTITIES = """\
  0
SECTION
  2
ENTITIES
  0
POLYLINE
  5
90
  8
CUT
 66
1
 10
0.0
 20
0.0
 30
0.0
  0
VERTEX
  5
90
  8
CUT
 10
1.0
 20
2.0
  0
VERTEX
  5
91
  8
CUT
 10
3.0
 20
4.0
  0
SEQEND
  5
92
  8
CUT
  0
LINE
  5
93
  8
CUT
 10
0.0
 20
0.0
 11
5.0
 21
5.0
  0
ENDSEC
  0
EOF
"""


def group_values(path, code):
    """The values of every group `code` of a DXF file, as the file spells them."""
    lines = Path(path).read_text(encoding="ascii").splitlines()
    return [lines[i + 1].strip() for i in range(0, len(lines) - 1, 2) if int(lines[i]) == code]


def header(version, seed=None):
    lines = ["  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", version]
    if seed is not None:
        lines += ["  9", "$HANDSEED", "  5", seed]
    return "\n".join(lines + ["  0", "ENDSEC", ""])


class TruncatedFile(QuillTestCase):
    def test_a_file_cut_after_its_last_endsec_is_refused_and_left_alone(self):
        doc = self.new_drawing("R2010")
        doc.modelspace().add_line((0, 0), (1, 1))
        path = self.save_drawing(doc)
        whole = path.read_text(encoding="utf-8")
        self.assertTrue(whole.endswith("  0\nEOF\n"))
        path.write_text(whole[:-len("  0\nEOF\n")], encoding="utf-8")
        before = self.file_bytes(path)
        lines = before.count(b"\n")  # the last ENDSEC's group code is at line lines - 1

        run = self.run_program(*ABOUT, output=None)
        self.assertEqual(run.returncode, 1, repr(run))
        self.assertEqual(run.stderr.splitlines(), [
            "quillarven: cannot read the drawing: %s:%d: EOF expected after the ENDSEC at line %d, "
            "found end of file" % (path, lines + 1, lines - 1)])
        self.assertEqual(self.file_bytes(path), before)
        self.assertEqual(run.transcript, [])


class NoRegularFile(QuillTestCase):
    """Refused before they are opened: a pipe would wait for a writer, /dev/zero never ends."""

    def check_refused(self, drawing, what):
        run = self.run_program(*ABOUT, drawing=drawing, timeout=20)
        self.assertEqual(run.returncode, 1, repr(run))
        self.assertEqual(run.stderr.splitlines(), [
            "quillarven: cannot read the drawing: Path/File access error: %s is %s, not a file"
            % (drawing, what)])
        self.assertFalse((self.dir / "out.dxf").exists())
        self.assertEqual(run.transcript, [])

    def test_a_folder(self):
        folder = self.dir / "plans.dxf"
        folder.mkdir()
        self.check_refused(folder, "a folder")

    def test_a_device(self):
        self.check_refused(Path("/dev/zero"), "a device")

    def test_a_pipe_without_writer(self):
        pipe = self.dir / "pipe.dxf"
        os.mkfifo(pipe)
        self.check_refused(pipe, "a pipe")


class SharedHandlesOfR12(QuillTestCase):
    def write(self, text):
        self.drawing.write_text(text, encoding="ascii")
        return self.drawing

    def check_mended(self, text, first_line, fresh):
        drawing = self.write(text)
        run = self.run_program(*ABOUT)
        self.assertOk(run)
        self.assertEqual(run.stderr.splitlines(), [
            "quillarven: warning: %s:%d: handle 90 is used twice (first at line %d); in this R12 "
            "drawing it gets the fresh handle %s" % (drawing, first_line + 14, first_line, fresh)])
        # The file itself holds unique handles (ezdxf would mend repeated ones on reading).
        written = group_values(run.output, 5)
        self.assertEqual(len(written), len(set(written)), written)
        self.assertIn(fresh, written)
        doc = self.read_drawing(run.output)
        msp = doc.modelspace()
        polyline = msp.query("POLYLINE")[0]
        vertices = list(polyline.vertices)
        self.assertEqual([tuple(v.dxf.location)[:2] for v in vertices], [(1, 2), (3, 4)])
        self.assertEqual(polyline.dxf.handle, "90")
        self.assertEqual(vertices[0].dxf.handle, fresh)
        handles = [e.dxf.handle for e in msp] + [v.dxf.handle for v in vertices] + [polyline.seqend.dxf.handle]
        self.assertEqual(len(handles), len(set(handles)), handles)
        # The saved file is read again without a word.
        again = self.run_program(*ABOUT, drawing=run.output, output="again.dxf")
        self.assertOk(again)
        self.assertEqual(again.stderr, "")
        return doc

    def test_entities_only(self):
        self.check_mended(CAM_ENTITIES, 8, "94")

    def test_with_the_handle_seed_in_the_header(self):
        doc = self.check_mended(header("AC1009", "200") + CAM_ENTITIES, 22, "200")
        self.assertEqual(doc.header["$HANDSEED"], "201")

    def test_later_versions_keep_the_error(self):
        drawing = self.write(header("AC1015") + CAM_ENTITIES)
        before = self.file_bytes(drawing)
        run = self.run_program(*ABOUT, output=None)
        self.assertEqual(run.returncode, 1, repr(run))
        self.assertEqual(run.stderr.splitlines(), [
            "quillarven: cannot read the drawing: %s:32: handle 90 is used twice (first at line 18)"
            % drawing])
        self.assertEqual(self.file_bytes(drawing), before)


if __name__ == "__main__":
    main()
