"""The drawings and block data files the commands write stay byte for byte those
recorded in recorded/outputs (see record_outputs.py, which also re-records them)."""

import tempfile
from pathlib import Path

from harness import QuillTestCase, main
from record_outputs import OUTPUTS, cases, run_case


def first_difference(expected, actual):
    """The first line (from 1) where the two texts differ, with both versions."""
    a, b = expected.split(b"\n"), actual.split(b"\n")
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return "line %d: recorded %r, now %r" % (i + 1, x, y)
    return "recorded %d lines, now %d" % (len(a), len(b))


class RecordedOutputs(QuillTestCase):
    def test_every_case_writes_the_recorded_files(self):
        for name, drawing, command, script, kept in cases():
            with self.subTest(case=name), tempfile.TemporaryDirectory(prefix="quill-") as tmp:
                proc = run_case(name, drawing, command, script, tmp)
                self.assertEqual(proc.returncode, 0, proc.stderr)
                for f in kept:
                    recorded = (OUTPUTS / name / f).read_bytes()
                    written = (Path(tmp) / f).read_bytes()
                    if written != recorded:
                        self.fail("%s/%s differs: %s" % (name, f, first_difference(recorded, written)))


if __name__ == "__main__":
    main()
