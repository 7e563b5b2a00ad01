"""Block definitions that the end-to-end tests draw with ezdxf."""


def define(doc, name, tags):
    """A block of two lines and one attribute definition per (tag, default), stacked below."""
    blk = doc.blocks.new(name)
    blk.add_line((0, 0), (1, 0))
    blk.add_line((1, 0), (1, 1))
    for i, (tag, default) in enumerate(tags):
        blk.add_attdef(tag, insert=(0, -0.3 * (i + 1)), text=default, height=0.2)
