"""Writes the drawings the whole-road benchmarks read, with ezdxf.

    make_drawings.py refs N OUT.dxf     N references of A (attributes NUM, TYPE),
                                        N lines, the block B (REF, NUM) and 200
                                        other blocks; beside it OUT.txt, a block
                                        data file of N rows for B, and
                                        OUT.handle, the handle of the first A
    make_drawings.py blocks N OUT.dxf   N block definitions and 10 references

The benchmarks call it when a drawing is missing from the build tree.
"""

import sys

import ezdxf

TITLES = ["N°", "X insertion", "Y insertion", "Z insertion", "Ech. X", "Ech. Y", "Ech. Z",
          "Rotation", "REF", "NUM", "Calque", "Couleur"]


def define(doc, name, tags):
    blk = doc.blocks.new(name)
    blk.add_line((0, 0), (1, 0))
    blk.add_line((1, 0), (1, 1))
    for i, tag in enumerate(tags):
        blk.add_attdef(tag, insert=(0, -0.3 * (i + 1)), text=tag.lower() + "?", height=0.2)


def references(n, out):
    doc = ezdxf.new("R2010")
    define(doc, "A", ["NUM", "TYPE"])
    define(doc, "B", ["REF", "NUM"])
    for i in range(200):
        define(doc, "OTHER%03d" % i, [])
    msp = doc.modelspace()
    first = None
    rows = []
    for i in range(n):
        x, y = (i % 200) * 3.0, (i // 200) * 3.0
        ref = msp.add_blockref("A", (x, y), dxfattribs={
            "xscale": 1 + i % 3, "rotation": 0.5 * (i % 100)})
        ref.add_auto_attribs({"NUM": "N%d" % i, "TYPE": "T%d" % (i % 7)})
        first = first or ref.dxf.handle
        msp.add_line((x, y + 1.5), (x + 2, y + 1.5))
        rows.append("\t".join([str(i + 1), "%g" % x, "%g" % y, "0", "1", "1", "1", "0",
                               "R%d" % i, "N%d" % i, "0", "256"]))
    doc.saveas(out)
    stem = out[:-4] if out.endswith(".dxf") else out
    lines = ["Données du bloc \tA", "\t".join(TITLES)] + rows
    with open(stem + ".txt", "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp1252"))
    with open(stem + ".handle", "w", encoding="ascii") as f:
        f.write(first + "\n")


def blocks(n, out):
    doc = ezdxf.new("R2010")
    for i in range(n):
        # Mixed case so the case-ignoring order differs from the bytes' order.
        name = ("Blk%05d" if i % 2 else "bLK%05d") % ((i * 7919) % n)
        define(doc, name, ["NUM"] if i % 5 == 0 else [])
    msp = doc.modelspace()
    for i in range(10):
        ref = msp.add_blockref("bLK%05d" % 0, (i * 3.0, 0))
        ref.add_auto_attribs({"NUM": str(i)})
    doc.saveas(out)


def main(argv):
    if len(argv) != 4 or argv[1] not in ("refs", "blocks"):
        sys.exit(__doc__)
    kind, n, out = argv[1], int(argv[2]), argv[3]
    (references if kind == "refs" else blocks)(n, out)


if __name__ == "__main__":
    main(sys.argv)
