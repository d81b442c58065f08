#!/usr/bin/env python3
"""Check the demo data files against each other and against the rules of their codes.

Usage: check-data.py [DATA_FOLDER]   (default: the folder above this script)

Prints one line per fault as "file:line: reason" and exits 1 when there is any.
"""
import csv
import datetime
import re
import sys
from pathlib import Path

NIF_LETTERS = "TRWAGMYFPDXBNJZSQVHLCKE"
MUNICIPALITY_COUNT = 8131
PROVINCE_CODES = {f"{code:02}" for code in range(1, 53)}
DOC_NIF, DOC_CIF, DOC_NIE = "1", "2", "3"
MARRIED = "1"

faults = []


def fault(file, line, reason):
    faults.append(f"{file}:{line}: {reason}")


def load(folder, name):
    """Rows of a data file, each with its line number under the key '_line'."""
    path = folder / name
    try:
        with open(path, encoding="utf-8", newline="") as source:
            reader = csv.DictReader(source, delimiter=";")
            rows = []
            for row in reader:
                if None in row or None in row.values():
                    fault(name, reader.line_num, "wrong number of fields")
                    continue
                for value in row.values():
                    try:
                        value.encode("cp1252")
                    except UnicodeEncodeError:
                        fault(name, reader.line_num, f"{value!r} does not fit Windows-1252")
                row["_line"] = reader.line_num
                rows.append(row)
            return rows
    except (OSError, UnicodeDecodeError) as error:
        sys.exit(f"{path}: cannot read: {error}")


def unique(name, rows, column):
    seen = set()
    for row in rows:
        if row[column] in seen:
            fault(name, row["_line"], f"{column} {row[column]!r} appears twice")
        seen.add(row[column])


def nif_letter(digits):
    return NIF_LETTERS[int(digits) % 23]


def document_fault(kind, number):
    """Why a net document number is not valid for its type, or None."""
    if kind == DOC_NIF:
        if not re.fullmatch(r"\d{8}[A-Z]", number) or nif_letter(number[:8]) != number[8]:
            return "N.I.F. with a wrong form or check letter"
    elif kind == DOC_NIE:
        if (not re.fullmatch(r"[XYZ]\d{7}[A-Z]", number)
                or nif_letter(str("XYZ".index(number[0])) + number[1:8]) != number[8]):
            return "N.I.E. with a wrong form or check letter"
    elif kind == DOC_CIF:
        if not re.fullmatch(r"[ABCDEFGHJNPQRSUVW]\d{8}", number):
            return "C.I.F. with a wrong form"
        digits = [int(d) for d in number[1:8]]
        total = sum(digits[1::2]) + sum(sum(divmod(2 * d, 10)) for d in digits[0::2])
        if (10 - total % 10) % 10 != int(number[8]):
            return "C.I.F. with a wrong check digit"
    return None


def check_municipalities(municipalities, minor_entities):
    if len(municipalities) != MUNICIPALITY_COUNT:
        fault("municipios.csv", 1, f"{len(municipalities)} rows, expected {MUNICIPALITY_COUNT}")
    unique("municipios.csv", municipalities, "COD_INE")
    for name, rows in (("municipios.csv", municipalities), ("entidades-menores.csv", minor_entities)):
        for row in rows:
            if row["COD_PROV"] not in PROVINCE_CODES or row["COD_INE"] != row["COD_PROV"] + row["COD_MUN"]:
                fault(name, row["_line"], f"codes {row['COD_INE']}/{row['COD_PROV']}/{row['COD_MUN']} disagree")


def check_provinces(provinces):
    for column in ("CODIGO", "PROVINCIA"):
        unique("provincias.csv", provinces, column)
    unique("provincias.csv", [row for row in provinces if row["ISO3166_13"]], "ISO3166_13")
    if {row["CODIGO"] for row in provinces if not row["ISO3166_13"]} != PROVINCE_CODES:
        fault("provincias.csv", 1, "the rows without ISO code are not exactly the 52 provinces")
    # The province of a code is read from its last two digits: a country must never name one.
    for row in provinces:
        if row["ISO3166_13"] and row["CODIGO"][-2:] in PROVINCE_CODES:
            fault("provincias.csv", row["_line"], f"country code {row['CODIGO']} ends in a province code")


def check_postal_codes(postal_codes, municipality_by_code):
    for row in postal_codes:
        municipality = municipality_by_code.get(row["COD_INE"])
        if municipality is None:
            fault("postales.csv", row["_line"], f"unknown municipality {row['COD_INE']}")
        elif (municipality["NOMBRE"], municipality["COD_MUN"]) != (row["MUNICIPIO"], row["COD_MUN"]):
            fault("postales.csv", row["_line"], f"name or code differs from municipality {row['COD_INE']}")
        if not re.fullmatch(r"\d{5}", row["CODPOSTAL"]) or row["CODPOSTAL"][:2] != row["COD_PROV"]:
            fault("postales.csv", row["_line"], f"postal code {row['CODPOSTAL']} is not of province {row['COD_PROV']}")
    missing = PROVINCE_CODES - {row["COD_PROV"] for row in postal_codes}
    if missing:
        fault("postales.csv", 1, f"no postal code for provinces {sorted(missing)}")


def check_registries(registries):
    for column in ("CLA_REGIST", "REGISTRO"):
        unique("registros.csv", registries, column)
    for row in registries:
        if row["COD_PROV"] not in PROVINCE_CODES:
            fault("registros.csv", row["_line"], f"unknown province {row['COD_PROV']}")


def check_clients(clients, municipality_by_code, province_names, countries, postal_pairs):
    unique("clientes.csv", clients, "CODCLIENTE")
    by_code = {row["CODCLIENTE"]: row for row in clients}
    for row in clients:
        line = row["_line"]
        if row["DNI_NETO"] != re.sub(r"[^0-9A-Z]", "", row["DNI"].upper()):
            fault("clientes.csv", line, f"DNI_NETO {row['DNI_NETO']} is not the net form of {row['DNI']}")
        reason = document_fault(row["TIPO_DOC"], row["DNI_NETO"])
        if reason:
            fault("clientes.csv", line, f"{row['DNI_NETO']}: {reason}")

        spouse = by_code.get(row["CONYUGE"])
        if row["CONYUGE"] != "0":
            if spouse is None or spouse["CONYUGE"] != row["CODCLIENTE"]:
                fault("clientes.csv", line, f"spouse {row['CONYUGE']} does not point back")
            elif (spouse["ESTADOCIVI"], spouse["REGIMEN"]) != (row["ESTADOCIVI"], row["REGIMEN"]):
                fault("clientes.csv", line, f"spouse {row['CONYUGE']} has another civil status or regime")
        elif row["ESTADOCIVI"] == MARRIED:
            fault("clientes.csv", line, "married without a spouse")

        municipality = municipality_by_code.get(row["COD_INE"])
        if municipality is None or (municipality["NOMBRE"], municipality["COD_PROV"]) != (row["VECINDAD"], row["COD_PROV"]):
            fault("clientes.csv", line, f"{row['VECINDAD']} / {row['COD_INE']} is not a municipality of province {row['COD_PROV']}")
        if province_names.get(row["COD_PROV"]) != row["PROV"]:
            fault("clientes.csv", line, f"province {row['COD_PROV']} is not named {row['PROV']}")
        if (row["CODPOSTAL"], row["COD_INE"]) not in postal_pairs:
            fault("clientes.csv", line, f"postal code {row['CODPOSTAL']} is not listed for {row['COD_INE']}")
        for column in ("NACIONALID", "PAIS_NACI"):
            if row[column] and row[column] not in countries:
                fault("clientes.csv", line, f"{column} {row[column]} is not a country of provincias.csv")
        if row["FECHA_NACI"]:
            try:
                datetime.date.fromisoformat(row["FECHA_NACI"])
            except ValueError:
                fault("clientes.csv", line, f"FECHA_NACI {row['FECHA_NACI']} is not a date")


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[1]
    municipalities = load(folder, "municipios.csv")
    minor_entities = load(folder, "entidades-menores.csv")
    provinces = load(folder, "provincias.csv")
    postal_codes = load(folder, "postales.csv")
    registries = load(folder, "registros.csv")
    clients = load(folder, "clientes.csv")

    municipality_by_code = {row["COD_INE"]: row for row in municipalities}
    check_municipalities(municipalities, minor_entities)
    check_provinces(provinces)
    check_postal_codes(postal_codes, municipality_by_code)
    check_registries(registries)
    check_clients(clients, municipality_by_code,
                  {row["CODIGO"]: row["PROVINCIA"] for row in provinces},
                  {row["PROVINCIA"] for row in provinces if row["ISO3166_13"]},
                  {(row["CODPOSTAL"], row["COD_INE"]) for row in postal_codes})

    for line in faults:
        print(line)
    if faults:
        sys.exit(1)
    print(f"{folder}: all demo data files agree")


if __name__ == "__main__":
    main()
