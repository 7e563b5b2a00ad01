"""Whole runs of the block data extraction and re-insertion on drawings written by ezdxf."""

import math

from blocks import define
from harness import SOURCE_DIR, QuillTestCase, main

TITLES = ["N°", "X insertion", "Y insertion", "Z insertion", "Ech. X", "Ech. Y", "Ech. Z",
          "Rotation", "NUM", "TYPE", "Calque", "Couleur"]
DONE = 'message "Quillarven 1.0" information OK "Reinsertion de blocs effectuée.\\r\\n"'


def file_text(separator, rows):
    """The bytes the extraction writes for the rows (lists of fields) of Repère."""
    lines = ["Données du bloc \tRepère", "\t".join(TITLES)]
    lines += ["\t".join(row).replace(".", separator) for row in rows]
    return "".join(line + "\r\n" for line in lines).encode("cp1252")


# The two references of Repère listed, in the order they are selected.
ROWS = [
    ["1", "12.5", "7", "0", "1", "1", "1", "1.5707963267949", "A1", "x", "0", "256"],
    ["2", "-3.25", "0.5", "2", "2", "3", "1", "0.523598775598299", "A2", "y", "REPERES", "1"],
]


class RepereRuns(QuillTestCase):
    """A drawing with two references of Repère, one of Autre and a line, and its extraction."""

    def make_drawing(self):
        doc = self.new_drawing()
        doc.layers.add("REPERES", color=3)
        define(doc, "Repère", [("NUM", "n?"), ("TYPE", "t?")])
        define(doc, "Autre", [("NUM", "n?")])
        msp = doc.modelspace()
        first = msp.add_blockref("Repère", (12.5, 7, 0), dxfattribs={"rotation": 90})
        first.add_auto_attribs({"NUM": "A1", "TYPE": "x"})
        second = msp.add_blockref("Repère", (-3.25, 0.5, 2), dxfattribs={
            "xscale": 2, "yscale": 3, "rotation": 30, "layer": "REPERES", "color": 1})
        second.add_auto_attribs({"NUM": "A2", "TYPE": "y"})
        other = msp.add_blockref("Autre", (0, 0))
        other.add_auto_attribs({"NUM": "O"})
        line = msp.add_line((0, 0), (5, 5))
        self.save_drawing(doc)
        return first.dxf.handle, second.dxf.handle, other.dxf.handle, line.dxf.handle

    def extract(self, name, locale):
        first, second, other, line = self.make_drawing()
        run = self.run_program("extract", [
            "click BtnNew",
            "pick " + first,
            "click OKButton",
            "select %s %s %s %s" % (other, first, line, second),
            "click BtnSave",
            "file " + name,
            "click BtnClose",
        ], args=["--locale", locale])
        self.assertOk(run)
        return run


class Extraction(RepereRuns):
    def test_the_file_holds_the_title_the_columns_and_one_row_per_reference(self):
        for separator in (".", ","):
            with self.subTest(separator=separator):
                self.extract("repere.txt", separator)
                self.assertEqual(self.file_bytes(self.dir / "repere.txt"), file_text(separator, ROWS))

    def test_the_extraction_changes_nothing_in_the_drawing_but_its_selection_set(self):
        run = self.extract("repere.txt", ".")
        self.assertTranscriptHas(run, 'prompt entity "Sélectionner l\'étiquette à détailler :"')
        before = self.read_drawing(self.drawing)
        after = self.read_drawing(run.output)
        self.assertEqual(
            sorted((e.dxftype(), e.dxf.handle) for e in before.modelspace()),
            sorted((e.dxftype(), e.dxf.handle) for e in after.modelspace()))

    def test_the_window_geometry_reaches_the_settings_file(self):
        self.make_drawing()
        run = self.run_program("extract", ["resize 9625 7975", "click BtnClose"])
        self.assertOk(run)
        settings = self.settings()
        self.assertEqual((settings["V_22_0"], settings["V_22_1"]), ("9625", "7975"))

    def test_the_bundled_demo_writes_the_shipped_file(self):
        (self.dir / "exchange").mkdir()
        script = (SOURCE_DIR / "data" / "demo" / "extract.script").read_text(encoding="utf-8")
        run = self.run_program("extract", script.splitlines(), args=["--locale", "."])
        self.assertOk(run)
        shipped = SOURCE_DIR / "data" / "demo" / "exchange" / "portes.txt"
        self.assertEqual(self.file_bytes(self.dir / "exchange" / "portes.txt"),
                         self.file_bytes(shipped))


class ReInsertion(RepereRuns):
    def make_target(self):
        doc = self.new_drawing()
        define(doc, "Marque", [("NUM", "n?"), ("TYPE", "t?")])
        doc.modelspace().add_circle((0, 0), 1)
        self.save_drawing(doc, "target.dxf")

    def reinsert(self, locale, leader=True):
        script = ["choose Combo1 Marque", "click BtnData", "file data.txt"]
        if leader:
            script += ["row ListView1 8", "paste ComboBox1 1",
                       "row ListView1 9", "paste ComboBox1 -2", "check Check1"]
        script += ["click BtnInsert", "answer OK", "click BtnClose"]
        return self.run_program("reinsert", script, args=["--locale", locale])

    def test_references_come_back_with_points_scales_rotation_values_and_leaders(self):
        for separator in (".", ","):
            with self.subTest(separator=separator):
                (self.dir / "data.txt").write_bytes(file_text(separator, ROWS))
                self.make_target()
                run = self.reinsert(separator)
                self.assertOk(run)
                self.assertTranscriptHas(run, DONE)
                doc = self.read_drawing(run.output)
                marks = list(doc.modelspace().query('INSERT[name=="Marque"]'))
                self.assertEqual(len(marks), 2)
                first, second = marks
                self.assertEqual(tuple(first.dxf.insert), (13.5, 5, 0))
                self.assertEqual(tuple(second.dxf.insert), (-2.25, -1.5, 2))
                self.assertAlmostEqual(first.dxf.rotation, 90, places=9)
                self.assertAlmostEqual(second.dxf.rotation, 30, places=9)
                self.assertEqual((second.dxf.xscale, second.dxf.yscale, second.dxf.zscale), (2, 3, 1))
                self.assertEqual([(a.dxf.tag, a.dxf.text) for a in first.attribs],
                                 [("NUM", "A1"), ("TYPE", "x")])
                self.assertEqual([(a.dxf.tag, a.dxf.text) for a in second.attribs],
                                 [("NUM", "A2"), ("TYPE", "y")])
                leaders = sorted((tuple(l.dxf.start), tuple(l.dxf.end))
                                 for l in doc.modelspace().query("LINE"))
                self.assertEqual(leaders, [((-3.25, 0.5, 2), (-2.25, -1.5, 2)),
                                           ((12.5, 7, 0), (13.5, 5, 0))])
                # The attributes follow their reference's rotation.
                self.assertTrue(all(math.isclose(a.dxf.rotation, 90, abs_tol=1e-9)
                                    for a in first.attribs))

    def test_a_file_in_the_other_number_format_lists_every_line(self):
        (self.dir / "data.txt").write_bytes(file_text(",", ROWS))
        self.make_target()
        run = self.reinsert(".", leader=False)
        self.assertOk(run)
        self.assertTranscriptHas(
            run, 'message "Quillarven 1.0" exclamation OK "Reinsertion de blocs effectuée.\\r\\n'
                 'Erreur : Ligne 1 non inserée!\\r\\nErreur : Ligne 2 non inserée!\\r\\n"')
        doc = self.read_drawing(run.output)
        self.assertEqual(len(doc.modelspace().query('INSERT[name=="Marque"]')), 0)

    def test_an_extraction_feeds_a_reinsertion_into_another_drawing(self):
        self.extract("data.txt", ".")
        self.make_target()
        run = self.reinsert(".", leader=False)
        self.assertOk(run)
        doc = self.read_drawing(run.output)
        marks = list(doc.modelspace().query('INSERT[name=="Marque"]'))
        self.assertEqual([tuple(m.dxf.insert) for m in marks], [(12.5, 7, 0), (-3.25, 0.5, 2)])
        self.assertEqual(len(doc.modelspace().query("LINE")), 0)

    def test_the_bundled_demo_marks_every_door_of_the_sample(self):
        (self.dir / "exchange").mkdir()
        shipped = SOURCE_DIR / "data" / "demo" / "exchange" / "portes.txt"
        (self.dir / "exchange" / "portes.txt").write_bytes(self.file_bytes(shipped))
        script = (SOURCE_DIR / "data" / "demo" / "reinsert.script").read_text(encoding="utf-8")
        run = self.run_program("reinsert", script.splitlines(), args=["--locale", "."])
        self.assertOk(run)
        self.assertTranscriptHas(run, DONE)
        doc = self.read_drawing(run.output)
        marks = {m.get_attrib_text("NUM"): m for m in doc.modelspace().query('INSERT[name=="Repere"]')}
        self.assertEqual(sorted(marks), ["P1", "P2", "P3", "P4"])
        doors = {d.get_attrib_text("NUM"): d for d in doc.modelspace().query('INSERT[name=="Porte"]')}
        leaders = {(tuple(l.dxf.start), tuple(l.dxf.end)) for l in doc.modelspace().query("LINE")}
        for num, mark in marks.items():
            door = doors[num]
            start = tuple(door.dxf.insert)
            end = (start[0] + 0.5, start[1] + 0.5, start[2])
            self.assertEqual(tuple(mark.dxf.insert), end)
            self.assertAlmostEqual(mark.dxf.xscale, door.dxf.xscale)
            self.assertIn((start, end), leaders)


if __name__ == "__main__":
    main()
