#!/usr/bin/env bash
# Rebuilds the example installations from their scenarios.
set -euo pipefail
cd "$(dirname "$0")"
mk=../tools/refsim/make-dat.py

# A house with one boiler controller and one district-heating station.
d=einfamilienhaus
mkdir -p $d
$mk $d/kessel.dat 87 --can 1 --scenario "title=Kessel;outdoor=20;clock=360"
$mk $d/fernwaerme.dat 88 --model 1 --can 2 --scenario "title=Fernwärme;outdoor=-35"
printf 'Projekt Einfamilienhaus\n' > $d/example.tvd

# A block of flats: two controllers, bus modules, and one controller on a CAN
# node that is already taken (the program warns and goes on).
d=mehrfamilienhaus
mkdir -p $d
$mk $d/heizzentrale.dat 87 --can 1 --scenario "title=Heizzentrale;clock=1200"
$mk $d/haus-b.dat 87 --can 1 --scenario "title=Haus B;startup=102,0"
$mk $d/solar.dat 89 --can 3 --scenario "title=Solar"
$mk $d/lueftung.dat 8B --can 4 --scenario "title=Lüftung"
$mk $d/zaehler.dat 8D --model 2 --can 5 --scenario "title=Zähler"
printf 'Projekt Mehrfamilienhaus\n' > $d/example.tvd

# One controller whose only page holds every kind of row (scripts/demo --languages).
d=zeilenarten
mkdir -p $d
$mk $d/zeilenarten.dat 87 --can 1 --scenario "title=Zeilenarten;row_kinds=1"

# What goes wrong: a file the simulator rejects, a slow simulator and one
# that stops answering.
d=fehlerfaelle
mkdir -p $d
$mk $d/ungueltig.dat 87 --can 1 --scenario "startup=11,10"
$mk $d/langsam.dat 89 --can 2 --scenario "pipe_delay_ms=3000"
$mk $d/stumm.dat 8C --can 3 --scenario "mute_from=0x16"
printf 'Projekt Fehlerfälle\n' > $d/example.tvd
