#!/usr/bin/python3
"""The MATLAB file as SciPy reads it, against the binary UFF file of the same queue.

usage: mat_file_scipy.py KT2710-TRANSLATE KT2710-SAMPLEDATA SCRATCH-DIR

The sample set is queued through its DOF table and written twice: as one MATLAB file, and as
one binary UFF file of the complete profile (58b), whose float32 values the MATLAB file must
hold exactly, widened to double, at each measurement's (response, reference) place.
"""
import csv
import os
import shutil
import struct
import subprocess
import sys

try:
    import numpy as np
    import scipy.io
except ImportError as e:
    sys.exit("SciPy is missing (%s): install Debian's python3-scipy (scripts/install-deps) "
             "and run this with /usr/bin/python3" % e)

UFF_KIND = {1: "TIME", 2: "APS", 3: "CPS", 4: "FRF", 6: "COH"}
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def read_58b(path):
    """Each dataset 58b of a file: kind, response and reference (node, direction), values."""
    data = open(path, "rb").read()
    sets = []
    at = 0
    while True:
        at = data.find(b"    -1\r\n    58b", at)
        if at < 0:
            return sets
        line_end = data.index(b"\r\n", at + 8)
        header = data[at + 8:line_end]
        value_bytes = int(header[31:43])
        lines = []
        pos = line_end + 2
        for _ in range(11):
            end = data.index(b"\r\n", pos)
            lines.append(data[pos:end].decode("latin-1"))
            pos = end + 2
        dof = lines[5]
        form = lines[6]
        values = np.frombuffer(data[pos:pos + value_bytes], dtype="<f4").astype(np.float64)
        complex_data = int(form[0:10]) == 5
        if complex_data:
            values = values[0::2] + 1j * values[1::2]
        sets.append({
            "kind": UFF_KIND[int(dof[0:5])],
            "response": (int(dof[41:51]), int(dof[51:55])),
            "reference": (int(dof[66:76]), int(dof[76:80])),
            "values": values,
            "complex": complex_data,
            "start": float(form[30:43].replace("D", "E")),
        })
        at = pos + value_bytes


def text(value):
    """A char variable as loadmat gives it: an array of one string, or an empty array."""
    v = np.asarray(value)
    return str(v[0]) if v.size else ""


def main():
    translate, sampledata, scratch = sys.argv[1:4]
    shutil.rmtree(scratch, ignore_errors=True)
    sample = os.path.join(scratch, "sample")
    out = os.path.join(scratch, "out")
    subprocess.run([sampledata, sample], check=True, stdout=subprocess.DEVNULL)
    env = dict(os.environ, SOURCE_DATE_EPOCH="1700000000")
    common = [translate, "-q", "--dof-table", os.path.join(sample, "dof-table.csv"),
              "--source", sample, "--dest", out]
    subprocess.run(common + ["--format", "mat", "--mat-file", "set.mat"], check=True, env=env)
    subprocess.run(common + ["--format", "uff", "--uff-profile", "complete", "--uff-binary",
                             "--uff-single", "set.uff"], check=True, env=env)

    datasets = read_58b(os.path.join(out, "set.uff"))
    m = scipy.io.loadmat(os.path.join(out, "set.mat"))
    names = sorted(k for k in m if not k.startswith("__"))
    check(names == sorted(["program", "created", "f", "f_unit", "fs", "frf", "frf_unit",
                           "measured", "coh", "response_dof", "reference_dof", "response_node",
                           "reference_node", "response_dir", "reference_dir", "measurements"]),
          "variables: %s" % names)

    classes = {name: kind for name, _, kind in scipy.io.whosmat(os.path.join(out, "set.mat"))}
    expected_classes = {"program": "char", "created": "char", "f": "double", "f_unit": "char",
                        "fs": "double", "frf": "double", "frf_unit": "char",
                        "measured": "logical", "coh": "double", "response_dof": "cell",
                        "reference_dof": "cell", "response_node": "int32",
                        "reference_node": "int32", "response_dir": "int32",
                        "reference_dir": "int32", "measurements": "struct"}
    check(classes == expected_classes, "classes: %s" % classes)

    frfs = [d for d in datasets if d["kind"] == "FRF"]
    cohs = [d for d in datasets if d["kind"] == "COH"]
    nf = len(frfs[0]["values"])
    responses = sorted({d["response"] for d in frfs})
    references = [d["reference"] for d in frfs]
    no, ni = len(responses), len(references)

    f, frf, coh, measured = m["f"], m["frf"], m["coh"], m["measured"]
    check(f.dtype == np.float64 and f.shape == (nf, 1), "f: %s %s" % (f.dtype, f.shape))
    check(frf.dtype == np.complex128 and frf.shape == (nf, no, ni),
          "frf: %s %s" % (frf.dtype, frf.shape))
    check(coh.dtype == np.float64 and coh.shape == (nf, no, ni), "coh: %s %s" % (coh.dtype, coh.shape))
    check(measured.dtype == np.uint8 and measured.shape == (no, ni),
          "measured: %s %s" % (measured.dtype, measured.shape))
    for name in ("response_node", "response_dir", "reference_node", "reference_dir"):
        check(m[name].dtype == np.int32, "%s: %s" % (name, m[name].dtype))
    check(m["response_dof"].shape == (no, 1) and m["reference_dof"].shape == (ni, 1),
          "DOF lists: %s %s" % (m["response_dof"].shape, m["reference_dof"].shape))
    check(text(m["f_unit"]) == "Hz", "f_unit: %r" % text(m["f_unit"]))
    check(text(m["frf_unit"]) == "m/s2/N", "frf_unit: %r" % text(m["frf_unit"]))
    check(text(m["program"]).startswith("KT2710 Disk Translator"), "program: %r" % text(m["program"]))
    check(text(m["created"]) == "Tue Nov 14 22:13:20 2023", "created: %r" % text(m["created"]))
    check(f[0, 0] == 0.0 and m["fs"].shape == (1, 1) and m["fs"][0, 0] == 2 * f[-1, 0],
          "fs %s for f from %s to %s" % (m["fs"], f[0, 0], f[-1, 0]))
    check(abs(f[-1, 0] - 500.0) < 1e-3, "f ends at %s" % f[-1, 0])

    def place(d):
        labels_r = list(zip(m["response_node"][:, 0], m["response_dir"][:, 0]))
        labels_i = list(zip(m["reference_node"][:, 0], m["reference_dir"][:, 0]))
        return labels_r.index(d["response"]), labels_i.index(d["reference"])

    for d in frfs:
        i, j = place(d)
        check(np.array_equal(frf[:, i, j], d["values"]), "frf at %s/%s" % (d["response"], d["reference"]))
        check(measured[i, j], "measured at %s/%s" % (i, j))
    for d in cohs:
        i, j = place(d)
        check(np.array_equal(coh[:, i, j], d["values"]), "coh at %s/%s" % (d["response"], d["reference"]))
    for i in range(no):
        for j in range(ni):
            if not measured[i, j]:
                check(np.isnan(frf[:, i, j].real).all() and np.isnan(frf[:, i, j].imag).all(),
                      "frf not NaN where not measured: %s %s" % (i, j))
    for j in range(ni):
        node, direction = m["reference_node"][j, 0], m["reference_dir"][j, 0]
        label = "%d%s" % (node, "XYZRTP"[abs(direction) - 1])
        check(text(m["reference_dof"][j, 0]) == label, "reference_dof %d: %r, not %r"
              % (j, text(m["reference_dof"][j, 0]), label))

    # Every measurement, every kind, with its axis, in queue order.
    ms = m["measurements"]
    check(ms.shape == (1, len(datasets)), "measurements: %s" % (ms.shape,))
    kinds = [text(ms[0, k]["kind"]) for k in range(ms.shape[1])]
    check(kinds == [d["kind"] for d in datasets], "kinds: %s" % kinds)
    check(set(kinds) == {"TIME", "APS", "CPS", "FRF", "COH"}, "kinds: %s" % set(kinds))
    for k, d in enumerate(datasets):
        e = ms[0, k]
        y, x = e["y"], e["x"]
        check(y.shape == (len(d["values"]), 1) and x.shape == y.shape,
              "measurement %d: x %s, y %s" % (k, x.shape, y.shape))
        check(np.iscomplexobj(y) == d["complex"], "measurement %d complex" % k)
        check(np.array_equal(y[:, 0], d["values"]), "measurement %d values" % k)
        check(x[0, 0] == d["start"], "measurement %d starts at %s" % (k, x[0, 0]))
        check(text(e["x_unit"]) == ("s" if d["kind"] == "TIME" else "Hz"), "measurement %d x_unit" % k)
    sources = [text(ms[0, k]["source"]) for k in range(ms.shape[1])]
    check(sources[0] == "h01x.dat", "first source: %r" % sources[0])

    # At each of the structure's modes the imaginary parts across the references follow the
    # mode shape in sign (response 1Z): an index mix-up shows here.
    shapes = {}
    hz = {}
    with open(os.path.join(sample, "modes.csv")) as table:
        for row in csv.DictReader(table):
            shapes[(int(row["mode"]), row["dof"])] = float(row["shape"])
            hz[int(row["mode"])] = float(row["hz"])
    i = [text(v) for v in m["response_dof"][:, 0]].index("1Z")
    for mode, at in hz.items():
        k = int(np.argmin(np.abs(f[:, 0] - at)))
        for j in range(ni):
            dof = text(m["reference_dof"][j, 0])
            expected = np.sign(shapes[(mode, "1Z")] * shapes[(mode, dof)])
            check(np.sign(frf[k, i, j].imag) == expected,
                  "mode %d at %.1f Hz, reference %s: imaginary part %g, sign %d expected"
                  % (mode, f[k, 0], dof, frf[k, i, j].imag, expected))

    if failures:
        for what in failures:
            print("FAIL:", what, file=sys.stderr)
        return 1
    print("%d datasets, frf %s, every value as the binary UFF file holds it" % (len(datasets), frf.shape))
    return 0


if __name__ == "__main__":
    sys.exit(main())
