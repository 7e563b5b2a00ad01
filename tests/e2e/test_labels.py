"""Whole runs of the labelling command, the results read back with ezdxf."""

import math
import shutil

from harness import SOURCE_DIR, QuillTestCase, main, quote

DEMO = SOURCE_DIR / "data" / "demo"


def define_label(doc, name, tags):
    blk = doc.blocks.new(name)
    blk.add_lwpolyline([(0, 0), (2, 0), (2, 1), (0, 1)], close=True)
    for i, (tag, default) in enumerate(tags):
        blk.add_attdef(tag, insert=(0.1, 0.7 - 0.3 * i), text=default, height=0.2)


def attribs(ref):
    return [(a.dxf.tag, a.dxf.text) for a in ref.attribs]


class LabelsCommand(QuillTestCase):
    def make_drawing(self, version="R2010"):
        """Label blocks LBL (X, Y, AREA) and TAG (NUM), a closed 4 x 3 polyline, a circle."""
        doc = self.new_drawing(version)
        doc.layers.add("ZONES", color=3)
        define_label(doc, "LBL", [("X", "x?"), ("Y", "y?"), ("AREA", "a?")])
        define_label(doc, "TAG", [("NUM", "n?")])
        msp = doc.modelspace()
        msp.add_lwpolyline([(20, 0), (24, 0), (24, 3), (20, 3)], close=True,
                           dxfattribs={"layer": "ZONES"})
        msp.add_circle((40, 0), 1.25, dxfattribs={"layer": "ZONES"})
        self.save_drawing(doc)

    def labels_of(self, doc, name):
        return sorted(doc.modelspace().query('INSERT[name=="%s"]' % name),
                      key=lambda e: (e.dxf.insert.x, e.dxf.insert.y))

    def demo_script(self):
        # The demo's drawing file sits beside the script.
        shutil.copytree(DEMO / "labels", self.dir / "labels")
        return (DEMO / "labels.script").read_text(encoding="utf-8").splitlines()

    def check_demo(self, run, separator):
        self.assertOk(run)
        doc = self.read_drawing(run.output)
        self.assertIn("Etiquette", doc.blocks)
        labels = self.labels_of(doc, "Etiquette")
        self.assertEqual([tuple(e.dxf.insert) for e in labels], [(13.5, 7.5, 0), (27, 1, 0)])
        self.assertEqual([attribs(e) for e in labels], [
            [("NUM", "E1"), ("LONG", "L = 20%s00 m" % separator)],
            [("NUM", "E2"), ("LONG", "L = 15%s95 m" % separator)],
        ])
        leaders = [e for e in doc.modelspace().query("LINE") if e.dxf.layer == "0"]
        self.assertEqual(sorted((tuple(e.dxf.start), tuple(e.dxf.end)) for e in leaders),
                         [((18, 8, 0), (16.5, 8, 0)), ((24, 2, 0), (27, 1, 0))])
        return doc

    def test_bundled_demo_places_two_labels_with_leaders(self):
        run = self.run_program("labels", self.demo_script())
        self.check_demo(run, ".")
        self.assertInOrder(run, [
            'show fmLabels "Tarnwickstole 1.0 : Etiquetage"',
            'prompt point "Indiquer le point d\'insertion du bloc :"',
            'prompt entity "Selectionner le contour ou l\'objet. "',
            'prompt point "Indiquer le 1er point de la ligne de repère :"',
            'prompt point "Indiquer le 2è point de la ligne de repère :" base 18,8,0',
            'hide fmLabels',
        ])
        # The confirmed formats became the defaults of their modes, saved at the release.
        s = self.settings()
        self.assertEqual([s["V_10_%d" % c] for c in range(5)], ["E", "", "0", "1", "1"])
        self.assertEqual([s["V_4_%d" % c] for c in range(5)], ["L = ", " m", "2", "", ""])
        self.assertEqual(s["V_0_0"], "")

    def test_bundled_demo_with_a_comma_as_decimal_separator(self):
        run = self.run_program("labels", self.demo_script(), args=["--locale", ","])
        self.check_demo(run, ",")

    def test_point_and_contour_values_in_both_separators(self):
        self.make_drawing()
        for separator in (".", ","):
            with self.subTest(separator=separator):
                run = self.run_program("labels", [
                    "choose Combo2 LBL",
                    "row ListView1 1",
                    'choose Combo1 "Abscisse X Auto"',
                    "click BtnAttFormat",
                    "choose Combo1 0.000",
                    "type Text1 X=",
                    "click OKButton",
                    "row ListView1 2",
                    'choose Combo1 "Ordonnée Y Auto"',
                    "row ListView1 3",
                    'choose Combo1 "Aire Auto Polyclic"',
                    "click BtnAttFormat",
                    "choose Combo1 0.0",
                    "type Text2 \" m2\"",
                    "click OKButton",
                    "click BtnParametre",
                    "uncheck CheckBox2",
                    "type Text4 90",
                    "click OKButton",
                    "click BtnInserer",
                    "point 5,5",
                    "point 1.2345,-2.5",       # one point for X and Y
                    "point 0,0", "point 4,0", "point 4,3", "enter",
                    "cancel",
                    "click OKButton",
                ], args=["--locale", separator])
                self.assertOk(run)
                doc = self.read_drawing(run.output)
                (label,) = self.labels_of(doc, "LBL")
                self.assertEqual(tuple(label.dxf.insert), (5, 5, 0))
                self.assertAlmostEqual(label.dxf.rotation, 90)
                self.assertEqual(attribs(label), [
                    ("X", "X=1%s235" % separator),
                    ("Y", "-3"),   # mode 2's default format: no decimals
                    ("AREA", "6%s0 m2" % separator),
                ])
                self.assertEqual(len(doc.modelspace().query("LINE")), 0)

    def test_counter_object_measures_and_leader_from_the_selection_point(self):
        self.make_drawing()
        run = self.run_program("labels", [
            "choose Combo2 TAG",
            'choose Combo1 "Périmètre Auto Monoclic"',
            "click BtnAttFormat",
            "choose Combo1 0.00",
            "click OKButton",
            "click BtnParametre",
            "click Option2",              # one automatic value: allowed
            "click OKButton",
            "click BtnInserer",
            "point 30,5",
            "pick 22,0",                  # the polyline: 14
            "point 30,5",                 # the leader's end, from the pick point
            "point 45,5",
            "pick 41.25,0",               # the circle: 2 pi 1.25
            "point 45,5",
            "cancel",
            "click OKButton",
        ])
        self.assertOk(run)
        self.assertTranscriptHas(
            run, 'prompt point "Indiquer le 2è point de la ligne de repère :" base 22,0,0')
        doc = self.read_drawing(run.output)
        labels = self.labels_of(doc, "TAG")
        self.assertEqual([attribs(e) for e in labels],
                         [[("NUM", "14.00")], [("NUM", "%.2f" % (2.5 * math.pi))]])
        lines = sorted((tuple(e.dxf.start), tuple(e.dxf.end)) for e in doc.modelspace().query("LINE"))
        self.assertEqual(lines, [((22, 0, 0), (30, 5, 0)), ((41.25, 0, 0), (45, 5, 0))])

    def test_defaults_saved_by_one_run_format_the_next(self):
        self.make_drawing()
        first = self.run_program("labels", [
            "choose Combo2 TAG",
            'choose Combo1 "Incrément Auto"',
            "click BtnAttFormat",
            "type Text1 N-",
            "type Text3 10",
            "type Text4 5",
            "click OKButton",
            "click OKButton",
        ])
        self.assertOk(first)
        self.assertEqual(self.settings()["V_10_0"], "N-")
        # A new run reads them back: choosing the mode is enough.
        second = self.run_program("labels", [
            "choose Combo2 TAG",
            'choose Combo1 "Incrément Auto"',
            "click BtnParametre",
            "uncheck CheckBox2",
            "click OKButton",
            "click BtnInserer",
            "point 0,10", "point 3,10", "point 6,10",
            "cancel",
            "click OKButton",
        ])
        self.assertOk(second)
        doc = self.read_drawing(second.output)
        self.assertEqual([attribs(e) for e in self.labels_of(doc, "TAG")],
                         [[("NUM", "N-10")], [("NUM", "N-15")], [("NUM", "N-20")]])

    def test_second_exec_on_the_same_object_reloads_the_saved_defaults(self):
        self.make_drawing()
        run = self.run_program("labels", [
            "choose Combo2 TAG",
            'choose Combo1 "Incrément Auto"',
            "click BtnAttFormat",
            "type Text1 lost-",
            "type Text3 1",
            "click OKButton",
            "click OKButton",
            "exec 0",                      # the same object: the table is read again
            "row ListView1 1",
            'choose Combo1 "Saisie manuel"',
            'choose Combo1 "Incrément Auto"',
            "click BtnParametre",
            "uncheck CheckBox2",
            "click OKButton",
            "click BtnInserer",
            "point 0,10",
            "cancel",
            "click OKButton",
            "release",
        ])
        self.assertOk(run)
        self.assertTranscriptHas(run, 'exec "0"')
        doc = self.read_drawing(run.output)
        self.assertEqual([attribs(e) for e in self.labels_of(doc, "TAG")], [[("NUM", "")]])
        self.assertEqual(self.settings()["V_10_0"], "")

    def test_cancel_at_once_adds_nothing_to_the_drawing(self):
        self.make_drawing()
        before = sorted(e.dxf.handle for e in self.read_drawing(self.drawing).modelspace())
        run = self.run_program("labels", [
            "choose Combo2 LBL",           # the probe comes and goes
            "click BtnInserer",
            "cancel",
            "click OKButton",
        ])
        self.assertOk(run)
        doc = self.read_drawing(run.output)
        self.assertEqual(sorted(e.dxf.handle for e in doc.modelspace()), before)

    def test_label_block_from_a_drawing_file_with_spaces_in_its_name(self):
        self.make_drawing()
        shutil.copyfile(DEMO / "labels" / "Etiquette.dwg", self.dir / "Repère A.dwg")
        run = self.run_program("labels", [
            "click BtnImport",
            "file " + quote("Repère A.dwg"),
            "type Text1 manual",
            "click BtnInserer",
            "point 50,50",
            "point 50,50",
            "point 52,49",
            "cancel",
            "click OKButton",
        ])
        self.assertOk(run)
        doc = self.read_drawing(run.output)
        self.assertIn("Repère A", doc.blocks)
        (label,) = self.labels_of(doc, "Repère A")
        self.assertEqual(attribs(label), [("NUM", "manual"), ("LONG", "?")])


if __name__ == "__main__":
    main()
