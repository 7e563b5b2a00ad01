"""Blocks from newer drawing files brought into R12 drawings by the block replacement:
the kinds R12 lacks arrive as R12 stand-ins that follow the curves, or the file is refused
and the drawing keeps everything it had."""

import math

from harness import QuillTestCase, main

DONE = 'message "Quillarven 1.0" information OK "Remplacement de blocs effectué avec succès."'
NOT_REPLACED = 'message "Quillarven 1.0" exclamation OK "Références de bloc non remplacées : 2"'

# The steps along each source curve that stand for it in the checks.
DENSE = 20000


def distance(a, b):
    return math.dist(tuple(a), tuple(b))


def to_segment(p, a, b):
    ab = [b[i] - a[i] for i in range(3)]
    length2 = sum(v * v for v in ab)
    t = 0.0 if length2 == 0 else sum((p[i] - a[i]) * ab[i] for i in range(3)) / length2
    t = min(1.0, max(0.0, t))
    return distance(p, [a[i] + t * ab[i] for i in range(3)])


def dense_points(entity):
    """Points along the source curve, in order, from ezdxf's own construction tool."""
    tool = entity.construction_tool()
    if entity.dxftype() == "ELLIPSE":
        return list(tool.vertices(tool.params(DENSE + 1)))
    knots = tool.knots()
    first, last = knots[tool.degree], knots[tool.count]
    return list(tool.points([first + (last - first) * i / DENSE for i in range(DENSE + 1)]))


def diagonal(points):
    lo = [min(p[i] for p in points) for i in range(3)]
    hi = [max(p[i] for p in points) for i in range(3)]
    return distance(lo, hi)


def world_vertices(polyline):
    if polyline.get_mode() == "AcDb3dPolyline":
        return [v.dxf.location for v in polyline.vertices]
    ocs = polyline.ocs()
    z = polyline.dxf.elevation.z
    return [ocs.to_wcs((v.dxf.location.x, v.dxf.location.y, z)) for v in polyline.vertices]


def properties(entity):
    dxf = entity.dxf
    thickness = dxf.get("thickness", 0) if dxf.is_supported("thickness") else 0
    return dxf.layer, dxf.get("linetype", "BYLAYER"), dxf.get("color", 256), thickness


def seedless(dxf_bytes):
    """The drawing's lines without the value of $HANDSEED."""
    lines = dxf_bytes.decode("ascii", "replace").splitlines()
    at = [line.strip() for line in lines].index("$HANDSEED")
    return lines[:at + 2] + lines[at + 3:]


def block_file(doc, folder, name):
    path = folder / name
    doc.saveas(path)
    return path


class R12Blocks(QuillTestCase):
    def make_r12_drawing(self):
        doc = self.new_drawing("R12")
        old = doc.blocks.new("OLD")
        old.add_line((0, 0), (1, 0))
        msp = doc.modelspace()
        msp.add_blockref("OLD", (0, 0))
        msp.add_blockref("OLD", (10, 5), dxfattribs={"rotation": 30})
        msp.add_circle((3, 3), 1)
        self.save_drawing(doc)

    def replace_with(self, file_name):
        return self.run_program("replace", [
            "choose CboBlocReplacer #1",
            'file "%s"' % file_name,
            "click BtnReplace",
            "answer OK",
            "click BtnClose",
        ])

    def test_curves_and_texts_arrive_as_r12_entities_along_the_curves(self):
        self.make_r12_drawing()
        source = self.new_drawing("R2018")
        source.layers.add("Courbes", color=2)
        msp = source.modelspace()
        on = {"layer": "Courbes"}
        msp.add_lwpolyline([(0, 0, 0, 0, 0.4), (5, 0, 0.2, 0.3, 0), (5, 2, 0, 0, -1)], format="xyseb",
                           dxfattribs={"layer": "Courbes", "color": 4, "thickness": 0.5, "elevation": 1.5,
                                       "extrusion": (0, 0, -1)})
        msp.add_ellipse((10, 0), major_axis=(3, 1), ratio=0.4, dxfattribs={"color": 6, "linetype": "BYBLOCK"})
        msp.add_ellipse((0, 10, 2), major_axis=(2, -1, -1), ratio=0.6, start_param=1, end_param=5.5,
                        dxfattribs={"extrusion": (1, 1, 1), "layer": "Courbes"})
        msp.add_open_spline([(0, 20, 0), (3, 25, 2), (6, 18, -1), (9, 24, 0), (12, 20, 3)], degree=3,
                            dxfattribs=on)
        r = math.sqrt(0.5)
        msp.add_rational_spline([(20, 20), (25, 20), (25, 25)], [1, r, 1], degree=2, dxfattribs=on)
        loop = [(30, 20), (36, 20), (36, 26), (30, 26)]
        periodic = msp.add_open_spline(loop + loop[:3], degree=3, knots=range(len(loop) + 7), dxfattribs=on)
        periodic.dxf.flags = 1 | 2 | 8
        msp.add_mtext("\\A1;{\\C1;Hauteur} 2\\~m\\P\\S3^4;", dxfattribs={"insert": (40, 40), "char_height": 0.3,
                                                                     "attachment_point": 1, "layer": "Courbes"})
        block_file(source, self.dir, "Pieces.dwg")
        sources = list(msp)

        run = self.replace_with("Pieces.dwg")
        self.assertOk(run)
        self.assertTranscriptHas(run, DONE)
        doc = self.read_drawing(run.output)
        self.assertEqual(doc.dxfversion, "AC1009")
        self.assertEqual(len(doc.modelspace().query('INSERT[name=="Pieces"]')), 2)
        pieces = list(doc.blocks.get("Pieces"))
        self.assertEqual([e.dxftype() for e in pieces], ["POLYLINE"] * 6 + ["TEXT"] * 2)

        # The LWPOLYLINE: its points, widths and bulges, in its own plane and elevation.
        lw, poly = sources[0], pieces[0]
        self.assertEqual(properties(poly), properties(lw))
        self.assertTrue(poly.is_2d_polyline)
        self.assertEqual(tuple(poly.dxf.extrusion), (0, 0, -1))
        self.assertEqual(poly.dxf.elevation.z, 1.5)
        self.assertEqual([(v.dxf.location.x, v.dxf.location.y, v.dxf.start_width, v.dxf.end_width, v.dxf.bulge)
                          for v in poly.vertices], [tuple(p) for p in lw.get_points("xyseb")])

        # ELLIPSE and SPLINE: vertices on ezdxf's curve, chords within 1/1000 of its box's diagonal.
        for src, poly in zip(sources[1:6], pieces[1:6]):
            with self.subTest(kind=src.dxftype(), handle=src.dxf.handle):
                self.assertEqual(properties(poly), properties(src))
                curve = dense_points(src)
                tolerance = diagonal(curve) / 1000
                closed = src.dxftype() == "ELLIPSE" and src.construction_tool().param_span >= 2 * math.pi - 1e-9 \
                    or src.dxftype() == "SPLINE" and src.closed
                self.assertEqual(poly.is_closed, closed)
                vertices = world_vertices(poly)
                self.assertGreater(len(vertices), 8)
                if closed:
                    vertices.append(vertices[0])
                at = [0]
                for v in vertices[1:-1]:
                    j = min(range(at[-1], len(curve)), key=lambda k: distance(v, curve[k]))
                    near = min(to_segment(v, curve[max(j - 1, 0)], curve[j]),
                               to_segment(v, curve[j], curve[min(j + 1, len(curve) - 1)]))
                    # On the curve, to the dense walk's own chords.
                    self.assertLess(near, 1e-4 * tolerance, "vertex %r is off the curve" % (v,))
                    at.append(j)
                at.append(len(curve) - 1)
                self.assertLess(distance(vertices[0], curve[0]), 1e-9)
                self.assertLess(distance(vertices[-1], curve[-1]), 1e-9)
                worst = max(to_segment(curve[k], vertices[i], vertices[i + 1])
                            for i in range(len(vertices) - 1) for k in range(at[i], at[i + 1] + 1))
                self.assertLessEqual(worst, tolerance)
                plane = src.dxftype() == "ELLIPSE" or src.dxf.flags & 8
                self.assertEqual(poly.is_2d_polyline, bool(plane))

        # The MTEXT: one TEXT per paragraph, without its codes, on its layer, line below line.
        texts = pieces[6:]
        self.assertEqual([t.dxf.text for t in texts], ["Hauteur 2 m", "3/4"])
        for t in texts:
            self.assertEqual(properties(t), properties(sources[6]))
            self.assertEqual(t.dxf.height, 0.3)
        self.assertAlmostEqual(texts[0].dxf.insert.y, 40 - 0.3)
        self.assertAlmostEqual(texts[0].dxf.insert.y - texts[1].dxf.insert.y, 5 / 3 * 0.3)

    def test_a_file_with_a_hatch_is_refused_and_the_drawing_keeps_what_it_had(self):
        self.make_r12_drawing()
        before = self.file_bytes(self.drawing)
        source = self.new_drawing("R2018")
        source.layers.add("Hachures")
        motif = source.blocks.new("MOTIF")
        motif.add_line((0, 0), (1, 1), dxfattribs={"layer": "Hachures"})
        msp = source.modelspace()
        msp.add_lwpolyline([(0, 0), (4, 0), (4, 4)], dxfattribs={"layer": "Hachures"})
        hatch = msp.add_hatch(color=3)
        hatch.paths.add_polyline_path([(0, 0), (4, 0), (4, 4)], is_closed=True)
        msp.add_lwpolyline([(5, 0), (9, 0)])
        msp.add_blockref("MOTIF", (0, 0))
        block_file(source, self.dir, "Hachure.dwg")

        run = self.replace_with("Hachure.dwg")
        self.assertOk(run)
        self.assertTranscriptHas(run, NOT_REPLACED)
        self.assertTranscriptLacks(run, DONE)
        doc = self.read_drawing(run.output)
        self.assertNotIn("Hachure", doc.blocks)
        self.assertNotIn("MOTIF", doc.blocks)
        self.assertNotIn("Hachures", doc.layers)
        self.assertEqual(len(doc.modelspace().query('INSERT[name=="OLD"]')), 2)
        # Byte for byte what a binary DWG's refusal leaves (the run's selection takes handles).
        (self.dir / "Binaire.dwg").write_bytes(b"AC1032" + bytes(6))
        dwg = self.run_program("replace", [
            "choose CboBlocReplacer #1", 'file "Binaire.dwg"', "click BtnReplace", "answer OK", "click BtnClose",
        ], output="dwg.dxf")
        self.assertTranscriptHas(dwg, NOT_REPLACED)
        self.assertEqual(self.file_bytes(run.output), self.file_bytes(dwg.output))
        self.assertEqual(seedless(self.file_bytes(run.output)), seedless(before))


if __name__ == "__main__":
    main()
