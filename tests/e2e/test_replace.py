"""Whole runs of the block replacement command on drawings written by ezdxf."""

import math

from blocks import define
from harness import QuillTestCase, main

DONE = 'message "Quillarven 1.0" information OK "Remplacement de blocs effectué avec succès."'

# Scripts that type decimal numbers with a point, whatever the environment's locale.
POINT = ["--locale", "."]

# (point, xscale, yscale, zscale, rotation in degrees, NUM, TYPE) of each reference of OLD.
OLD_IN_MODEL = [
    ((0, 0, 0), 1, 1, 1, 0, "P1", "Simple"),
    ((10, 0, 0), 2, 2, 2, 30, "P2", "Double"),
    ((20, 5, 0), 1, 3, 1, 90, "P3", "Simple"),
    ((30, -4, 2), -1.5, 1.5, 1, 200, "P4", "Coulissante"),
]
OLD_IN_LAYOUT = ((60, 40, 0), 0.5, 0.5, 1, 45, "P9", "Simple")


def place(space, name, placement, layer):
    point, xs, ys, zs, rot, num, typ = placement
    ref = space.add_blockref(name, point, dxfattribs={
        "xscale": xs, "yscale": ys, "zscale": zs, "rotation": rot, "layer": layer})
    ref.add_auto_attribs({"NUM": num, "TYPE": typ})
    return ref


def attribs_of(e):
    # The owner is the container's handle, recorded as its name: ezdxf makes up the
    # block records of R12 files, with other handles at every load.
    values = e.dxf.all_existing_dxf_attribs()
    values.pop("owner", None)
    return values


def snapshot(doc):
    """Every entity of the spaces and the block definitions: handle -> (type, attribs, container)."""
    result = {}
    spaces = [doc.modelspace()] + [layout for layout in doc.layouts if not layout.is_modelspace]
    for space in spaces:
        for e in space:
            result[e.dxf.handle] = (e.dxftype(), attribs_of(e), space.name)
            if e.dxftype() == "INSERT":
                for a in e.attribs:
                    result[a.dxf.handle] = (a.dxftype(), attribs_of(a),
                                            "attrib of " + e.dxf.handle)
    for blk in doc.blocks:
        for e in blk:
            result[e.dxf.handle] = (e.dxftype(), attribs_of(e), blk.name)
    return result


class ReplaceCommand(QuillTestCase):
    def make_drawing(self, version="R2010"):
        doc = self.new_drawing(version)
        doc.layers.add("PORTES", color=1)
        doc.layers.add("MURS", color=7)
        define(doc, "OLD", [("NUM", "n?"), ("TYPE", "t?")])
        define(doc, "NEW", [("REF", "r-default"), ("NUM", "n-default")])
        define(doc, "OTHER", [])
        msp = doc.modelspace()
        for placement in OLD_IN_MODEL:
            place(msp, "OLD", placement, "PORTES")
        msp.add_blockref("OTHER", (0, 20), dxfattribs={"layer": "MURS"})
        msp.add_blockref("OTHER", (5, 20), dxfattribs={"xscale": 2, "rotation": 10})
        msp.add_line((-5, -5), (40, -5), dxfattribs={"layer": "MURS"})
        msp.add_circle((15, 15), 2.5)
        layout = doc.layouts.get("Layout1")
        place(layout, "OLD", OLD_IN_LAYOUT, "PORTES")
        layout.add_line((0, 0), (100, 0))
        self.save_drawing(doc)
        return snapshot(self.read_drawing(self.drawing))

    def old_handles(self, before):
        return {h for h, (kind, attribs, _) in before.items()
                if kind == "INSERT" and attribs.get("name") == "OLD"}

    def assert_rest_unchanged(self, before, after, replaced):
        """Everything but the replaced references and their attributes is as it was."""
        gone = set(replaced) | {h for h, v in before.items()
                                if v[2].startswith("attrib of ") and v[2][10:] in replaced}
        kept = {h: v for h, v in before.items() if h not in gone}
        for h, v in kept.items():
            self.assertTrue(h in after, "entity %s (%s) disappeared" % (h, v[0]))
            self.assertTrue(after[h] == v, "entity %s changed: %r -> %r" % (h, v, after[h]))
        for h in gone:
            self.assertFalse(h in after, "entity %s is still there" % h)
        return {h: v for h, v in after.items() if h not in before}

    def new_refs(self, doc):
        return sorted((e for e in doc.modelspace().query('INSERT[name=="NEW"]')),
                      key=lambda e: (e.dxf.insert.x, e.dxf.insert.y))

    def test_every_reference_replaced_with_override_and_mapping(self):
        for version in ("R2010", "R2000", "R12"):
            with self.subTest(version=version):
                before = self.make_drawing(version)
                run = self.run_program("replace", [
                    "choose CboBlocReplacer NEW",
                    "check ChkAttSet",
                    "click BtnAttSet",
                    "row ListView1 1",       # NUM of OLD ...
                    "choose Combo2 REF",     # ... goes to REF of NEW
                    "click OKButton",
                    "check chkYScale",
                    "type txtYScale 3",
                    "look",
                    "click BtnReplace",
                    "answer OK",
                    "click BtnClose",
                ])
                self.assertOk(run)
                self.assertTranscriptHas(run, 'LblNbrSelected label visible enabled at 2340 4020 975 255 "5"')
                self.assertInOrder(run, ["show fmAttSet", "hide fmAttSet", DONE, "hide fmReplace"])
                doc = self.read_drawing(run.output)
                after = snapshot(doc)
                added = self.assert_rest_unchanged(before, after, self.old_handles(before))

                self.assertEqual(len(list(doc.query('INSERT[name=="OLD"]'))), 0)
                for layout in doc.layouts:
                    self.assertEqual(len(layout.query('INSERT[name=="OLD"]')), 0)
                refs = self.new_refs(doc)
                self.assertEqual(len(refs), 5)
                expected = sorted(OLD_IN_MODEL + [OLD_IN_LAYOUT], key=lambda s: (s[0][0], s[0][1]))
                for ref, placement in zip(refs, expected):
                    point, xs, ys, zs, rot, num, _ = placement
                    self.assertEqual(tuple(ref.dxf.insert), point)
                    self.assertAlmostEqual(ref.dxf.xscale, xs)
                    self.assertAlmostEqual(ref.dxf.yscale, 3)
                    self.assertAlmostEqual(ref.dxf.zscale, zs)
                    self.assertAlmostEqual(ref.dxf.rotation % 360, rot % 360, places=9)
                    self.assertEqual(ref.dxf.layer, doc.header.get("$CLAYER", "0"))
                    self.assertEqual([(a.dxf.tag, a.dxf.text) for a in ref.attribs],
                                     [("REF", num), ("NUM", "n-default")])
                # New entities: the five references and their attributes, nothing else.
                self.assertEqual(sorted(v[0] for v in added.values()),
                                 ["ATTRIB"] * 10 + ["INSERT"] * 5)
                self.assertEqual({v[2] for v in added.values() if v[0] == "INSERT"},
                                 {"*Model_Space"})

    def test_window_selection_with_rotation_and_visibility_overrides(self):
        before = self.make_drawing()
        run = self.run_program("replace", [
            "choose CboBlocReplacer NEW",
            "check chkRotation",
            "type txtRotation 1.5708",
            "check chkVisibility",
            'choose cboVisibility "Non visible"',
            "click optZoneSelection",
            "window -2,-2 15,6",     # the first two references of OLD, one OTHER is not in it
            "click BtnReplace",
            "answer OK",
            "click BtnClose",
        ], args=POINT)
        self.assertOk(run)
        self.assertTranscriptHas(run, 'prompt selection "Select objects:"')
        doc = self.read_drawing(run.output)
        replaced = {h for h in self.old_handles(before)
                    if before[h][1]["insert"][0] in (0, 10) and before[h][2] != "Layout1"}
        self.assertEqual(len(replaced), 2)
        self.assert_rest_unchanged(before, snapshot(doc), replaced)
        refs = self.new_refs(doc)
        self.assertEqual(len(refs), 2)
        for ref, placement in zip(refs, OLD_IN_MODEL[:2]):
            self.assertEqual(tuple(ref.dxf.insert), placement[0])
            self.assertAlmostEqual(ref.dxf.xscale, placement[1])
            self.assertAlmostEqual(math.radians(ref.dxf.rotation), 1.5708, places=9)
            self.assertEqual(ref.dxf.invisible, 1)
            # No transfer: the defaults.
            self.assertEqual([a.dxf.text for a in ref.attribs], ["r-default", "n-default"])
        self.assertEqual(len(doc.modelspace().query('INSERT[name=="OLD"]')), 2)

    def test_block_loaded_from_a_drawing_file(self):
        before = self.make_drawing()
        door = self.new_drawing("R2010")
        msp = door.modelspace()
        msp.add_line((0, 0), (0.9, 0))
        msp.add_arc((0, 0), 0.9, 0, 90)
        msp.add_attdef("NUM", insert=(0.1, 0.3), text="D0", height=0.2)
        door.saveas(self.dir / "Porte double.dwg")
        run = self.run_program("replace", [
            "choose CboBlocReplacer #1",
            'file "Porte double.dwg"',
            "check ChkAttSet",
            "click BtnAttSet",
            "row ListView1 1",
            "choose Combo2 NUM",
            "click OKButton",
            "click BtnReplace",
            "answer OK",
            "click BtnClose",
        ])
        self.assertOk(run)
        self.assertTranscriptHas(run, 'file open "" "Dessin bloc AutoCAD (*.dwg)|*.dwg" ""')
        doc = self.read_drawing(run.output)
        self.assertIn("Porte double", doc.blocks)
        kinds = sorted(e.dxftype() for e in doc.blocks.get("Porte double"))
        self.assertEqual(kinds, ["ARC", "ATTDEF", "LINE"])
        refs = list(doc.modelspace().query('INSERT[name=="Porte double"]'))
        self.assertEqual(len(refs), 5)
        self.assertEqual(sorted(r.get_attrib_text("NUM") for r in refs),
                         sorted(s[5] for s in OLD_IN_MODEL + [OLD_IN_LAYOUT]))
        self.assert_rest_unchanged(before, snapshot(doc), self.old_handles(before))

    def test_a_missing_block_name_replaces_nothing_and_says_so(self):
        before = self.make_drawing()
        run = self.run_program("replace", ["clear CboBlocReplacer", "click BtnReplace",
                                           "answer OK", "click BtnClose"])
        self.assertOk(run)
        self.assertTranscriptHas(
            run, 'message "Quillarven 1.0" exclamation OK "Références de bloc non remplacées : 5"')
        self.assertTranscriptLacks(run, DONE)
        self.assertEqual(snapshot(self.read_drawing(run.output)), before)

    def test_english_messages(self):
        self.make_drawing()
        settings = self.data / "Tarnwickstole.ini"
        settings.write_bytes("Lng=English\r\n".encode("cp1252"))
        run = self.run_program("replace", ["type CboBlocReplacer NOPE", "click BtnReplace",
                                           "answer OK", "click BtnClose"])
        self.assertOk(run)
        self.assertTranscriptHas(run, 'show fmReplace "Tarnwickstole 1.0 : Block replacement"')
        self.assertTranscriptHas(
            run, 'message "Quillarven 1.0" exclamation OK "Block references not replaced: 5"')


class ReplaceDemo(QuillTestCase):
    def test_the_bundled_demo_replaces_the_doors_of_the_sample(self):
        from harness import SOURCE_DIR
        script = (SOURCE_DIR / "data" / "demo" / "replace.script").read_text(encoding="utf-8")
        before = snapshot(self.read_drawing(self.drawing))
        run = self.run_program("replace", script.splitlines(), args=POINT)
        self.assertOk(run)
        self.assertTranscriptHas(run, DONE)
        doc = self.read_drawing(run.output)
        doors = {h for h, v in before.items() if v[0] == "INSERT" and v[1]["name"] == "Porte"}
        self.assertEqual(len(doors), 5)
        after = snapshot(doc)
        for h, v in before.items():
            if h in doors or v[2].startswith("attrib of ") and v[2][10:] in doors:
                self.assertNotIn(h, after)
            else:
                self.assertEqual(after.get(h), v, h)
        windows = [e for e in doc.modelspace().query('INSERT[name=="Fenetre"]')
                   if e.dxf.handle not in before]
        self.assertEqual(sorted(e.get_attrib_text("REF") for e in windows),
                         ["P1", "P2", "P3", "P4", "P9"])
        for e in windows:
            self.assertEqual(e.dxf.xscale, 1.5)
            self.assertEqual(e.get_attrib_text("NUM"), "0")


if __name__ == "__main__":
    main()
