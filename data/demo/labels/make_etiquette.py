#!/usr/bin/python3
"""Writes Etiquette.dwg, the label block of the labelling demo (run from this folder).

A DXF drawing under a .dwg name (the engine reads drawing files as DXF whatever their
extension): a frame of 3 x 1 drawing units and two attribute definitions, NUM (default
"0") above LONG (default "?"). Inserting the file defines the block "Etiquette".
The output is the same at every run.
"""
import ezdxf

ezdxf.options.write_fixed_meta_data_for_testing = True

doc = ezdxf.new("R2000")
msp = doc.modelspace()
msp.add_lwpolyline([(0, 0), (3, 0), (3, 1), (0, 1)], close=True)
msp.add_line((0, 0.5), (3, 0.5))
msp.add_attdef("NUM", (0.1, 0.6), text="0", height=0.3,
               dxfattribs={"prompt": "Numéro de l'étiquette"})
msp.add_attdef("LONG", (0.1, 0.1), text="?", height=0.3,
               dxfattribs={"prompt": "Longueur mesurée"})
auditor = doc.audit()
assert not auditor.errors, auditor.errors
doc.saveas("Etiquette.dwg")
