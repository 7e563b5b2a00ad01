#!/usr/bin/python3
"""Writes the sample drawing data/sample.dxf and the block file data/blocks/Borne.dwg.

Run with the system Python (python3-ezdxf):  /usr/bin/python3 data/make_sample.py

sample.dxf (DXF R2000), drawing units metres:
  blocks   Porte    (attributes NUM, TYPE)   a door leaf and its swing
           Fenetre  (attributes REF, NUM)    a window frame
           Arbre    (no attributes)          a tree
           Repere   (attribute NUM)          a survey mark, defined but never inserted
  model    walls (lines), a closed room outline and a path with a bulge (light-weight
           polylines), two columns (circles), four Porte at different scales and
           rotations, two Fenetre, three Arbre
  Layout1  one Porte (NUM "P9") in paper space

blocks/Borne.dwg: a DXF drawing under a .dwg name (the engine reads drawing files as
DXF whatever their extension): a bollard drawn in model space with one attribute
definition NUM, which becomes the block "Borne" when the file is inserted.

The output is the same at every run (fixed dates and identifiers).
"""

import math
import sys
from pathlib import Path

import ezdxf

ezdxf.options.write_fixed_meta_data_for_testing = True

HERE = Path(__file__).resolve().parent


def add_attdef(block, tag, prompt, default, insert, height=0.2):
    block.add_attdef(tag, insert=insert, text=default, height=height,
                     dxfattribs={"prompt": prompt, "layer": "0"})


def define_blocks(doc):
    porte = doc.blocks.new("Porte", base_point=(0, 0))
    porte.add_line((0, 0), (0, 0.9))                       # the leaf, open
    porte.add_arc((0, 0), radius=0.9, start_angle=0, end_angle=90)
    porte.add_line((0, 0), (0.9, 0))                       # the opening
    add_attdef(porte, "NUM", "Numéro de porte", "P0", (0.15, 0.35))
    add_attdef(porte, "TYPE", "Type de porte", "Simple", (0.15, 0.1))

    fenetre = doc.blocks.new("Fenetre", base_point=(0, 0))
    fenetre.add_lwpolyline([(0, 0), (1.2, 0), (1.2, 0.2), (0, 0.2)], close=True)
    fenetre.add_line((0, 0.1), (1.2, 0.1))
    add_attdef(fenetre, "REF", "Référence", "F-0", (0, 0.3))
    add_attdef(fenetre, "NUM", "Numéro", "0", (0, -0.3))

    arbre = doc.blocks.new("Arbre", base_point=(0, 0))
    arbre.add_circle((0, 0), radius=1.5)
    arbre.add_circle((0, 0), radius=0.2)
    for k in range(6):
        a = k * math.pi / 3
        arbre.add_line((0.2 * math.cos(a), 0.2 * math.sin(a)),
                       (1.5 * math.cos(a), 1.5 * math.sin(a)))

    repere = doc.blocks.new("Repere", base_point=(0, 0))
    repere.add_circle((0, 0), radius=0.25)
    repere.add_line((-0.4, 0), (0.4, 0))
    repere.add_line((0, -0.4), (0, 0.4))
    add_attdef(repere, "NUM", "Numéro du repère", "R0", (0.3, 0.3))


def insert(space, name, at, values, xscale=1.0, yscale=1.0, rotation=0.0, layer="0"):
    ref = space.add_blockref(name, at, dxfattribs={
        "xscale": xscale, "yscale": yscale, "zscale": 1.0, "rotation": rotation,
        "layer": layer})
    if values:
        ref.add_auto_attribs(values)
    return ref


def make_sample(path):
    doc = ezdxf.new("R2000")
    doc.header["$INSUNITS"] = 6  # metres
    for name, color in (("MURS", 7), ("PORTES", 1), ("FENETRES", 5), ("ARBRES", 3),
                        ("POTEAUX", 8)):
        doc.layers.add(name, color=color)
    define_blocks(doc)

    msp = doc.modelspace()
    # Walls of a room of 20 x 12, as lines.
    corners = [(0, 0), (20, 0), (20, 12), (0, 12)]
    for a, b in zip(corners, corners[1:] + corners[:1]):
        msp.add_line(a, b, dxfattribs={"layer": "MURS"})
    # An inner room, closed; a garden path with one arc segment (bulge).
    msp.add_lwpolyline([(12, 6), (18, 6), (18, 10), (12, 10)], close=True,
                       dxfattribs={"layer": "MURS"})
    msp.add_lwpolyline([(22, 0, 0), (26, 4, 0.5), (30, 4, 0), (34, 8, 0)],
                       format="xyb", dxfattribs={"layer": "ARBRES"})
    # Two columns.
    msp.add_circle((6, 6), radius=0.3, dxfattribs={"layer": "POTEAUX"})
    msp.add_circle((14, 3), radius=0.3, dxfattribs={"layer": "POTEAUX"})

    insert(msp, "Porte", (5, 0), {"NUM": "P1", "TYPE": "Simple"}, layer="PORTES")
    insert(msp, "Porte", (20, 6), {"NUM": "P2", "TYPE": "Double"},
           xscale=1.5, yscale=1.5, rotation=90, layer="PORTES")
    insert(msp, "Porte", (10, 12), {"NUM": "P3", "TYPE": "Simple"},
           xscale=0.8, yscale=0.8, rotation=180, layer="PORTES")
    insert(msp, "Porte", (12, 8), {"NUM": "P4", "TYPE": "Coulissante"},
           xscale=-1.0, yscale=1.0, rotation=270, layer="PORTES")
    insert(msp, "Fenetre", (2, 12), {"REF": "F-A", "NUM": "1"}, layer="FENETRES")
    insert(msp, "Fenetre", (15, 0), {"REF": "F-B", "NUM": "2"}, rotation=0, layer="FENETRES")
    insert(msp, "Arbre", (25, 9), {}, layer="ARBRES")
    insert(msp, "Arbre", (30, 10), {}, xscale=1.4, yscale=1.4, layer="ARBRES")
    insert(msp, "Arbre", (33, 2), {}, xscale=0.7, yscale=0.7, rotation=30, layer="ARBRES")

    layout = doc.layouts.get("Layout1")
    insert(layout, "Porte", (50, 50), {"NUM": "P9", "TYPE": "Simple"}, layer="PORTES")
    layout.add_line((10, 10), (100, 10))

    check(doc, path)
    doc.saveas(path)


def make_borne(path):
    doc = ezdxf.new("R2000")
    doc.header["$INSBASE"] = (0, 0, 0)
    doc.layers.add("BORNES", color=4)
    msp = doc.modelspace()
    msp.add_circle((0, 0), radius=0.3, dxfattribs={"layer": "BORNES"})
    msp.add_lwpolyline([(-0.4, -0.4), (0.4, -0.4), (0.4, 0.4), (-0.4, 0.4)], close=True,
                       dxfattribs={"layer": "BORNES"})
    msp.add_attdef("NUM", insert=(0.5, 0.5), text="B1", height=0.2,
                   dxfattribs={"prompt": "Numéro de borne", "layer": "0"})
    check(doc, path)
    path.parent.mkdir(parents=True, exist_ok=True)
    doc.saveas(path)


def check(doc, path):
    auditor = doc.audit()
    if auditor.has_errors or auditor.has_fixes:
        auditor.print_error_report()
        sys.exit(f"{path}: the drawing does not audit clean")


def main():
    make_sample(HERE / "sample.dxf")
    make_borne(HERE / "blocks" / "Borne.dwg")
    # Read both back as a reader would, and audit them again.
    for p in (HERE / "sample.dxf", HERE / "blocks" / "Borne.dwg"):
        check(ezdxf.readfile(p), p)
        print(f"wrote {p}")


if __name__ == "__main__":
    main()
