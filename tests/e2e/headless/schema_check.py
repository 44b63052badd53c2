#!/usr/bin/env python3
"""Validates JSON documents against one of the program's schemas: the schema's folder and
name, then files; a file ending in .jsonl is a line per document."""
import json
import pathlib
import sys

import jsonschema


def validator(folder, name):
    schemas = {p.name: json.loads(p.read_text()) for p in folder.glob("*.schema.json")}
    schema = schemas[name]
    cls = jsonschema.Draft202012Validator
    cls.check_schema(schema)
    try:
        from referencing import Registry, Resource
        registry = Registry().with_resources(
            (s["$id"], Resource.from_contents(s)) for s in schemas.values())
        return cls(schema, registry=registry)
    except ImportError:  # an older jsonschema, as Debian's
        store = {s["$id"]: s for s in schemas.values()}
        return cls(schema, resolver=jsonschema.RefResolver.from_schema(schema, store=store))


def main():
    check = validator(pathlib.Path(sys.argv[1]), sys.argv[2])
    failed = 0
    for path in sys.argv[3:]:
        text = pathlib.Path(path).read_text()
        documents = text.splitlines() if path.endswith(".jsonl") else [text]
        for number, document in enumerate(documents, 1):
            for error in check.iter_errors(json.loads(document)):
                failed += 1
                where = "/".join(str(p) for p in error.absolute_path)
                print(f"{path}:{number}: {where}: {error.message}", file=sys.stderr)
    sys.exit(1 if failed else 0)


main()
