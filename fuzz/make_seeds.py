#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the fuzz targets into fuzz/corpus/<target>/seed-*.

Texts are UTF-16LE, each ended by the code unit 0xFFFF; selections are single bytes first."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def texts(*items):
    return b"".join(t.encode("utf-16-le") + b"\xff\xff" for t in items)


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


# Number readers: one text, no separator.
for name, text in {
    "plain": "1200", "decimal": "1.5", "negative": "-0.5", "exponent": "2.5e3", "overflow": "1e309",
    "blanks": "  12 ", "comma": "1,000", "fullwidth": "１２００", "letters": "abc", "empty": "",
    "hex": "0x10", "subnormal": "1e-320", "longdigits": "9" * 400, "nbsp": "\u00a01200",
}.items():
    write("fuzz_numbertext", name, text.encode("utf-16-le"))

ROW = ["1", "1.00", "中风化", "较完整", "0.65", "25.00", "9000.00", "800.00"]
# Compute action: section, mode, basis, coefficient on, precision, layers - 1; then the
# texts d, c, coefficient and each layer's eight cells.
write("fuzz_compute", "round", bytes([0, 1, 0, 0, 2, 0]) + texts("1000", "0", "1.1", *ROW))
write("fuzz_compute", "ellipse-zero-sockets",
      bytes([1, 3, 2, 1, 3, 2]) + texts("1200", "1200", "1.1",
                                        "", "", "中风化", "较完整", "0.65", "25", "9000", "800",
                                        "0", "", "微风化", "完整", "0.80", "40", "9000", "800",
                                        "0", "", "中风化", "较破碎", "0.30", "10", "9000", "800"))
write("fuzz_compute", "rectangle-specified",
      bytes([2, 0, 0, 0, 0, 1]) + texts("2000", "1500", "1.1", *ROW, "2.5", "1", "", "", "", "30", "5000", "600"))
write("fuzz_compute", "bad-diameter", bytes([0, 1, 0, 0, 4, 0]) + texts("1,000", "0", "1.1", *ROW))

# Optimization: precision, coefficient on, sort steps (bits: column 4 or 2); then the
# 8 x 3 range texts, the Ra window, the coefficient and row 0 (the window's defaults where
# the input ends).
write("fuzz_optimize", "defaults", bytes([2, 0, 0b10110100]))
write("fuzz_optimize", "millimetres",
      bytes([0, 1, 0b01011011]) + texts("1", "2", "1", "800", "1200", "200", "600", "600", "100",
                                        "2000", "3000", "500", "1000", "2000", "500", "1000", "2000", "500",
                                        "1000", "3000", "1000", "20", "30", "5", "0", "0"))
write("fuzz_optimize", "square-tens",
      bytes([3, 0, 0xFF]) + texts("4", "4", "1", "1000", "2000", "500", "1000", "2000", "500",
                                  "2000", "3000", "500", "1000", "2000", "500", "1000", "1600", "300",
                                  "0.5d", "2.5d", "0.5d", "10", "60", "10", "15000", "0"))
write("fuzz_optimize", "mixed-depths",
      bytes([2, 0, 0]) + texts("1", "1", "1", "1000", "1000", "500", "1000", "2000", "500",
                               "2000", "3000", "500", "1000", "2000", "500", "1000", "2000", "500",
                               "1.0d", "3000", "1.0d"))
write("fuzz_optimize", "too-many",
      bytes([2, 0, 0]) + texts("1", "4", "1", "1000", "2000", "1"))
write("fuzz_optimize", "bad-window", bytes([1, 1, 0x0F]) + texts(*[""] * 0) +
      b"".join(texts(t) for t in ["1", "1", "1", "1000", "1500", "500", "1000", "2000", "500",
                                  "2000", "3000", "500", "1000", "2000", "500", "1000", "2000", "500",
                                  "1.0d", "2.0d", "1.0d", "35", "40", "5", "abc", "-5"]))
