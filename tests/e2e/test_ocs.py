"""Whole runs on references in object coordinate systems (mirrored, drawn in another
UCS), on drawings written by ezdxf: the replacement, the extraction and a window
work at their world points, as ezdxf's own conversion (ocs().to_wcs) gives them."""

import math

from blocks import define
from harness import QuillTestCase, main

DONE = 'message "Quillarven 1.0" information OK "Remplacement de blocs effectué avec succès."'
FLIP = (0, 0, -1)
OBLIQUE = (1, 1, 1)

# (OCS point, extrusion, xscale, rotation in degrees, NUM) of each reference of OLD.
OLD = [
    ((5, 5, 0), FLIP, 1, 30, "F1"),
    ((-3, 2, 1.5), FLIP, 2, 0, "F2"),
    ((3, 4, 1), OBLIQUE, 1.5, 10, "O1"),
    ((20, 0, 0), (0, 0, 1), 1, 45, "W1"),
]


def close(a, b, places=9):
    return all(abs(x - y) < 10 ** -places for x, y in zip(a, b))


class OcsRuns(QuillTestCase):
    def make_drawing(self, version="R2010", refs=OLD):
        doc = self.new_drawing(version)
        define(doc, "OLD", [("NUM", "n?"), ("TYPE", "t?")])
        define(doc, "NEW", [("REF", "r?")])
        msp = doc.modelspace()
        handles = []
        for point, extrusion, xs, rot, num in refs:
            ref = msp.add_blockref("OLD", point, dxfattribs={
                "extrusion": extrusion, "xscale": xs, "yscale": xs, "rotation": rot})
            ref.add_auto_attribs({"NUM": num, "TYPE": "t"})
            handles.append(ref.dxf.handle)
        self.save_drawing(doc)
        return handles

    def world_points(self):
        """handle -> (world insertion point, rotation, xscale, NUM) of each reference of OLD, by ezdxf."""
        doc = self.read_drawing(self.drawing)
        return {r.dxf.handle: (r.ocs().to_wcs(r.dxf.insert), r.dxf.rotation, r.dxf.xscale,
                               r.get_attrib_text("NUM"))
                for r in doc.modelspace().query('INSERT[name=="OLD"]')}


class Replacement(OcsRuns):
    def replace(self, selection):
        return self.run_program("replace", [
            "choose lstDestination OLD",
            "choose CboBlocReplacer NEW",
            "check ChkAttSet",
            "click BtnAttSet",
            "row ListView1 1",       # NUM of OLD goes to REF of NEW
            "choose Combo2 REF",
            "click OKButton",
        ] + selection + ["click BtnReplace", "answer OK", "click BtnClose"], args=["--locale", "."])

    def test_each_reference_gives_one_in_world_xy_at_its_world_point_with_its_rotation(self):
        for version in ("R2010", "R12"):
            with self.subTest(version=version):
                self.make_drawing(version)
                old = self.world_points()
                run = self.replace([])
                self.assertOk(run)
                self.assertTranscriptHas(run, DONE)
                doc = self.read_drawing(run.output)
                self.assertEqual(len(doc.modelspace().query('INSERT[name=="OLD"]')), 0)
                self.assertEqual(len(doc.modelspace().query("ATTRIB")), 0)
                new = list(doc.modelspace().query('INSERT[name=="NEW"]'))
                self.assertEqual(len(new), len(OLD))
                by_num = {r.get_attrib_text("REF"): r for r in new}
                for point, rotation, xscale, num in old.values():
                    ref = by_num[num]
                    self.assertTrue(close(ref.dxf.extrusion, (0, 0, 1)), ref.dxf.extrusion)
                    self.assertTrue(close(ref.dxf.insert, point), (num, ref.dxf.insert, point))
                    self.assertAlmostEqual(ref.dxf.rotation, rotation, places=9)
                    self.assertAlmostEqual(ref.dxf.xscale, xscale, places=12)
                    # Its attribute lies in world XY, placed by the new reference.
                    (att,) = ref.attribs
                    self.assertTrue(close(att.dxf.extrusion, (0, 0, 1)))
                    r = math.radians(rotation)
                    want = (point[0] + 0.3 * xscale * math.sin(r), point[1] - 0.3 * xscale * math.cos(r), point[2])
                    self.assertTrue(close(att.dxf.insert, want), (num, att.dxf.insert, want))

    def test_a_window_around_a_flipped_reference_selects_it_and_only_it(self):
        # OLD at OCS (5,5) flipped stands at world (-5,5); the world one at (5,5) is left.
        handles = self.make_drawing(refs=[((5, 5, 0), FLIP, 1, 0, "F"), ((5, 5, 0), (0, 0, 1), 1, 0, "W")])
        run = self.replace(["click optZoneSelection", "window -7,3 -3,7"])
        self.assertOk(run)
        doc = self.read_drawing(run.output)
        left = list(doc.modelspace().query('INSERT[name=="OLD"]'))
        self.assertEqual([r.dxf.handle for r in left], [handles[1]])
        (new,) = doc.modelspace().query('INSERT[name=="NEW"]')
        self.assertTrue(close(new.dxf.insert, (-5, 5, 0)), new.dxf.insert)
        self.assertEqual(new.get_attrib_text("REF"), "F")

    def test_a_window_around_where_the_ocs_point_would_be_in_the_world_misses_it(self):
        self.make_drawing(refs=[((5, 5, 0), FLIP, 1, 0, "F")])
        run = self.replace(["click optZoneSelection", "window 3,3 7,7"])
        self.assertOk(run)
        doc = self.read_drawing(run.output)
        self.assertEqual(len(doc.modelspace().query('INSERT[name=="OLD"]')), 1)
        self.assertEqual(len(doc.modelspace().query('INSERT[name=="NEW"]')), 0)


class Extraction(OcsRuns):
    def test_rows_hold_the_world_insertion_points(self):
        handles = self.make_drawing()
        old = self.world_points()
        run = self.run_program("extract", [
            "click BtnNew",
            "pick " + handles[0],
            "click OKButton",
            "select " + " ".join(handles),
            "click BtnSave",
            "file refs.txt",
            "click BtnClose",
        ], args=["--locale", "."])
        self.assertOk(run)
        lines = self.file_bytes(self.dir / "refs.txt").decode("cp1252").split("\r\n")
        self.assertEqual(lines[1].split("\t")[:4], ["N°", "X insertion", "Y insertion", "Z insertion"])
        rows = [line.split("\t") for line in lines[2:] if line]
        self.assertEqual(len(rows), len(OLD))
        by_num = {row[8]: row for row in rows}
        for point, rotation, xscale, num in old.values():
            row = by_num[num]
            self.assertTrue(close([float(v) for v in row[1:4]], point, places=9), (num, row, point))
            self.assertAlmostEqual(float(row[4]), xscale, places=12)
            self.assertAlmostEqual(float(row[7]), math.radians(rotation), places=12)


if __name__ == "__main__":
    main()
