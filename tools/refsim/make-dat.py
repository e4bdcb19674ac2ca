#!/usr/bin/env python3
"""Writes a function-data file for the reference simulator: a version 6 text
header (ISO-8859-1, CR LF lines, within the first 256 bytes), then the
scenario text as the data part.

    make-dat.py OUT.dat DEVICE_HEX [--model N] [--can N] [--scenario "key=value;key=value"]
"""
import argparse


def header(device, model, can):
    lines = [
        "VELUNARIA_REGELSYSTEME_DAT_FILE",
        "Version:     6",
        "Geraet:      %X" % device,
        "Modell:      %X" % model,
        "CAN-Knoten:  %d" % can,
        "Anlage:      Beispiel",
        "Stand:       B1.00",
        "Kommentar:   ",
        "Nummer 1:    0",
        "Nummer 2:    0",
        "EEPROM:      FFF00",
        "Frei:        ",
        "DATA",
    ]
    text = "".join(line + "\r\n" for line in lines).encode("iso-8859-1")
    assert len(text) <= 256, "the header must fit into 256 bytes"
    return text


def main():
    p = argparse.ArgumentParser()
    p.add_argument("out")
    p.add_argument("device", type=lambda s: int(s, 16))
    p.add_argument("--model", type=int, default=0)
    p.add_argument("--can", type=int, default=0)
    p.add_argument("--scenario", default="")
    a = p.parse_args()
    data = "".join(item.strip() + "\n" for item in a.scenario.split(";") if item.strip())
    body = header(a.device, a.model, a.can) + data.encode("utf-8")
    if len(body) < 256:  # the reader wants at least 256 bytes
        body += b"\n" * (256 - len(body))
    with open(a.out, "wb") as f:
        f.write(body)


if __name__ == "__main__":
    main()
