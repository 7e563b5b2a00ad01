"""The drawings and block data files the four commands write, recorded as fixtures.

Each case runs the built program on one input drawing of ``recorded/inputs`` with
a script (the replacement with the attribute copy and a scale override, the
extraction of every reference of a block, the re-insertion of a data file with
offsets and leaders, the labelling with a counter and a measured length) and
keeps what the run wrote: the output drawing and, for the extraction, the data
file. ``test_recorded_outputs.py`` runs the cases again and compares the files
byte for byte.

Re-record (after a change that is meant to alter the outputs), from the source
tree with the program built in ``build``::

    QUILL_BINARY_DIR=build /usr/bin/python3 tests/e2e/record_outputs.py --record

``--inputs`` first rewrites the ezdxf-written input drawings and data file (their
headers then hold new time stamps and GUIDs, so re-record after it); the real
files of other programs under ``recorded/inputs`` are kept as they are (see the
README there).
"""

import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import BUILT_DATA, PROGRAM, SETTINGS_NAME, SOURCE_DATA, registry_text  # noqa: E402

HERE = Path(__file__).resolve().parent / "recorded"
INPUTS = HERE / "inputs"
OUTPUTS = HERE / "outputs"
LABEL_BLOCK = SOURCE_DATA / "demo" / "labels" / "Etiquette.dwg"

EZDXF_VERSIONS = ["R12", "R2000", "R2010", "R2018"]


def write_ezdxf_inputs():
    """Blocks A (NUM, TYPE) and B (REF, NUM), references of A (one in paper
    space), lines and a polyline; one data file of three rows for B."""
    import ezdxf
    for version in EZDXF_VERSIONS:
        doc = ezdxf.new(version)
        doc.layers.add("MARKS", color=3)
        for name, tags in (("A", ["NUM", "TYPE"]), ("B", ["REF", "NUM"])):
            blk = doc.blocks.new(name)
            blk.add_line((0, 0), (1, 0))
            blk.add_line((1, 0), (1, 1))
            for i, tag in enumerate(tags):
                blk.add_attdef(tag, insert=(0, -0.3 * (i + 1)), text=tag.lower() + "?",
                               dxfattribs={"height": 0.2})
        msp = doc.modelspace()
        for i, (x, y, rotation, scale, layer) in enumerate([
                (10, 10, 0, 1, "0"), (20, 10, 30, 2, "MARKS"), (10, 20, 90, 0.5, "0"),
                (-5.25, 3.5, 12.5, 1.25, "MARKS")]):
            ref = msp.add_blockref("A", (x, y), dxfattribs={
                "rotation": rotation, "xscale": scale, "yscale": scale, "layer": layer})
            ref.add_auto_attribs({"NUM": "N%d" % (i + 1), "TYPE": "T%d" % (i % 2)})
        paper = doc.layout()
        paper.add_blockref("A", (1, 1)).add_auto_attribs({"NUM": "P1", "TYPE": "p"})
        msp.add_line((0, 0), (40, 30))
        if version == "R12":
            msp.add_polyline2d([(50, 0), (60, 0), (60, 5)])
        else:
            msp.add_lwpolyline([(50, 0), (60, 0), (60, 5)])
        doc.saveas(INPUTS / ("ezdxf-%s.dxf" % version.lower()))
    rows = [["1", "10", "10", "0", "1", "1", "1", "0", "R1", "N1", "0", "256"],
            ["2", "20.5", "10", "0", "2", "2", "1", "0.5", "R2", "N2", "MARKS", "1"],
            ["3", "-5.25", "3.5", "1", "1", "1", "1", "1.5707963267949", "R3", "N3", "0", "256"]]
    titles = ["N°", "X insertion", "Y insertion", "Z insertion", "Ech. X", "Ech. Y", "Ech. Z",
              "Rotation", "REF", "NUM", "Calque", "Couleur"]
    lines = ["Données du bloc \tB", "\t".join(titles)] + ["\t".join(r) for r in rows]
    (INPUTS / "data.txt").write_bytes("".join(l + "\r\n" for l in lines).encode("cp1252"))


def replace_script(source, target, tag):
    return ["choose lstDestination " + source, "choose CboBlocReplacer " + target,
            "check chkXScale", "type txtXScale 1.5",
            "check ChkAttSet", "click BtnAttSet", "row ListView1 1", "choose Combo2 " + tag,
            "click OKButton",
            "click BtnReplace", "answer OK", "click BtnClose"]


def extract_script(pick, window):
    return ["click BtnNew", "pick " + pick, "click OKButton", "window " + window,
            "click BtnSave", "file data.txt", "click BtnClose"]


REINSERT = ["choose Combo1 B", "click BtnData", "file data.txt",
            "row ListView1 8", "type ComboBox1 0.5", "row ListView1 9", "type ComboBox1 0.5",
            "check Check1", "click BtnInsert", "answer OK", "click BtnClose"]


def labels_script(label, measured, leader_end):
    return ["click BtnImport", "file Etiquette.dwg",
            "row ListView1 1", 'choose Combo1 "Incrément Auto"', "click BtnAttFormat",
            "type Text1 E", "type Text3 1", "type Text4 1", "click OKButton",
            "row ListView1 2", 'choose Combo1 "Longueur Auto Monoclic"', "click BtnAttFormat",
            "choose Combo1 0.00", "click OKButton",
            "click BtnInserer", "point " + label, "pick " + measured, "point " + measured,
            "point " + leader_end, "cancel", "click OKButton"]


def cases():
    """(case name, input drawing, command, script lines, files kept)."""
    result = []
    for version in EZDXF_VERSIONS:
        drawing = "ezdxf-%s.dxf" % version.lower()
        stem = version.lower()
        result += [
            (stem + "-replace", drawing, "replace", replace_script("A", "B", "REF"), ["out.dxf"]),
            (stem + "-extract", drawing, "extract", extract_script("10.5,10", "-50,-50 100,100"),
             ["out.dxf", "data.txt"]),
            (stem + "-reinsert", drawing, "reinsert", REINSERT, ["out.dxf"]),
            (stem + "-labels", drawing, "labels", labels_script("30,25", "55,0", "32,24"),
             ["out.dxf"]),
        ]
    # Real drawings of other programs.
    result += [
        ("furniture-replace", "Complete-Lib-E.dxf", "replace",
         ["choose lstDestination CHAIR", "choose CboBlocReplacer TABLE", "click BtnReplace",
          "answer OK", "click BtnClose"], ["out.dxf"]),
        ("furniture-extract", "Complete-Lib-E.dxf", "extract",
         extract_script("1500,2210", "-5000,-5000 5000,15000"), ["out.dxf", "data.txt"]),
        ("antenna-labels", "ant1.dxf", "labels", labels_script("30,25", "0,0", "32,24"),
         ["out.dxf"]),
        ("sheet-labels", "A4.dxf", "labels", labels_script("30,25", "0,0", "32,24"), ["out.dxf"]),
    ]
    return result


def run_case(name, drawing, command, script, folder):
    """Runs one case in `folder` (its own data copy and registry); returns the run."""
    folder = Path(folder)
    data = folder / "data"
    shutil.copytree(BUILT_DATA, data)
    fresh = SOURCE_DATA / SETTINGS_NAME
    if fresh.exists():
        shutil.copyfile(fresh, data / SETTINGS_NAME)
    (folder / "registry.reg").write_text(registry_text(data), encoding="utf-8")
    shutil.copyfile(INPUTS / drawing, folder / drawing)
    shutil.copyfile(INPUTS / "data.txt", folder / "data.txt")
    shutil.copyfile(LABEL_BLOCK, folder / "Etiquette.dwg")
    (folder / "run.script").write_text("\n".join(script) + "\n", encoding="utf-8")
    cmd = [str(PROGRAM), "--registry", str(folder / "registry.reg"),
           "--script", str(folder / "run.script"), "--transcript", str(folder / "transcript.txt"),
           "--output", str(folder / "out.dxf"), "--locale", ".", str(folder / drawing), command]
    env = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_NUMERIC", "LANG")}
    env.pop("TARNWICKSTOLE_REGISTRY", None)
    env["LC_ALL"] = "C.UTF-8"
    return subprocess.run(cmd, capture_output=True, text=True, timeout=120, env=env, cwd=folder)


def record():
    if OUTPUTS.exists():
        shutil.rmtree(OUTPUTS)
    for name, drawing, command, script, kept in cases():
        with tempfile.TemporaryDirectory(prefix="quill-record-") as tmp:
            proc = run_case(name, drawing, command, script, tmp)
            if proc.returncode != 0:
                sys.exit("%s: exit %d\n%s" % (name, proc.returncode, proc.stderr))
            target = OUTPUTS / name
            target.mkdir(parents=True)
            for f in kept:
                shutil.copyfile(Path(tmp) / f, target / f)
        print("recorded", name)


def main(argv):
    if "--inputs" in argv:
        write_ezdxf_inputs()
    if "--record" in argv:
        record()
    if not {"--inputs", "--record"} & set(argv):
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
