#!/usr/bin/env python3
"""Rewrite the country rows of data/provincias.csv from the ISO 3166-1 list of Debian's
iso-codes package (codes from /usr/share/iso-codes/json/iso_3166-1.json, Spanish names from
its es translation).

Usage: convert-paises.py [PROVINCIAS.csv]

The province rows are kept as they are. A country keeps the name the file already gives it
(the form people write on documents); a new one takes the Spanish common name of the
translation, or a fixed form below where that name is not the usual one or does not fit the
table's 30 characters. Table codes: ESPAÑA keeps 100; the others are numbered in name order
from 153, skipping every code whose last two digits are a province code (01 to 52), since the
province of a code is read from its last two digits.
"""
import csv
import gettext
import json
import sys
from pathlib import Path

ISO_LIST = Path("/usr/share/iso-codes/json/iso_3166-1.json")
ISO_SPANISH = Path("/usr/share/locale/es/LC_MESSAGES/iso_3166-1.mo")
NAME_WIDTH = 30
SPAIN = ("ES", "100")
PROVINCE_CODES = range(1, 53)
COLUMNS = ["CODIGO", "PROVINCIA", "ISO3166_13", "NOMBRE_OFICIAL", "ORIGEN"]

# Usual Spanish forms where the translation's name is not the one written on documents, is
# misspelt, or is longer than the table's column.
FIXED = {
    "AX": "ISLAS ÅLAND", "BF": "BURKINA FASO", "BN": "BRUNÉI", "BQ": "CARIBE NEERLANDÉS",
    "CI": "COSTA DE MARFIL", "CD": "REP. DEMOCRÁTICA DEL CONGO", "KM": "COMORAS",
    "DZ": "ARGELIA", "FM": "MICRONESIA", "GS": "ISLAS GEORGIAS DEL SUR",
    "HM": "ISLAS HEARD Y MCDONALD", "IO": "TERRITORIO BRIT. OCÉANO ÍNDICO", "KP": "COREA DEL NORTE",
    "KR": "COREA DEL SUR", "NE": "NÍGER", "PS": "PALESTINA", "RU": "RUSIA",
    "SH": "SANTA ELENA", "SR": "SURINAM", "SX": "SAN MARTÍN (PAÍSES BAJOS)", "SY": "SIRIA",
    "TF": "TIERRAS AUSTRALES FRANCESAS", "TN": "TÚNEZ", "TR": "TURQUÍA",
    "UM": "ISLAS MENORES DE EE. UU.", "VA": "CIUDAD DEL VATICANO", "VG": "ISLAS VÍRGENES BRITÁNICAS",
    "VI": "ISLAS VÍRGENES DE EE. UU.", "MF": "SAN MARTÍN (FRANCIA)", "BO": "BOLIVIA",
    "IR": "IRÁN", "LA": "LAOS", "MD": "MOLDAVIA", "TW": "TAIWÁN", "TZ": "TANZANIA",
    "VE": "VENEZUELA", "GD": "GRANADA (PAÍS)", "CZ": "REPÚBLICA CHECA", "BD": "BANGLADÉS", "MM": "MYANMAR",
}


def country_codes():
    code = 153
    while True:
        if code % 100 not in PROVINCE_CODES:
            yield str(code)
        code += 1


def main():
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[1] / "provincias.csv"
    with target.open(encoding="utf-8", newline="") as f:
        rows = list(csv.DictReader(f, delimiter=";"))
    provinces = [row for row in rows if not row["ISO3166_13"]]
    known = {row["ISO3166_13"]: row["PROVINCIA"] for row in rows if row["ISO3166_13"]}

    spanish = gettext.GNUTranslations(ISO_SPANISH.open("rb"))
    countries = []
    for entry in json.loads(ISO_LIST.read_text(encoding="utf-8"))["3166-1"]:
        iso = entry["alpha_2"]
        source = entry.get("common_name", entry["name"])
        name = known.get(iso) or FIXED.get(iso) or spanish.gettext(source).upper()
        if len(name) > NAME_WIDTH or ";" in name:
            sys.exit(f"{iso}: '{name}' does not fit the table; give it a fixed form")
        name.encode("cp1252")  # every name must fit the tables' code page
        countries.append({"PROVINCIA": name, "ISO3166_13": iso})

    spain = next(c for c in countries if c["ISO3166_13"] == SPAIN[0])
    spain["CODIGO"] = SPAIN[1]
    others = sorted((c for c in countries if c is not spain), key=lambda c: c["PROVINCIA"])
    for country, code in zip(others, country_codes()):
        country["CODIGO"] = code
    if len({c["PROVINCIA"] for c in countries}) != len(countries):
        sys.exit("two countries share a name")

    with target.open("w", encoding="utf-8", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=COLUMNS, delimiter=";", lineterminator="\n")
        writer.writeheader()
        writer.writerows(provinces)
        for country in [spain] + others:
            writer.writerow({**country, "NOMBRE_OFICIAL": "", "ORIGEN": "CODIGO_INVENTADO"})
    print(f"{target}: {len(provinces)} provinces, {len(countries)} countries")


if __name__ == "__main__":
    main()
