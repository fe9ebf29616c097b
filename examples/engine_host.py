# engine_host.py RECORD.json DATA.json [QUEUE]: the engine from Python.
import sys

import orva_pos

record = open(sys.argv[1], "rb").read()
data = open(sys.argv[2], "rb").read()
try:
    result = orva_pos.render(record, data)
    if len(sys.argv) > 3:
        orva_pos.print_bytes(sys.argv[3], result.bytes)
    else:
        sys.stdout.buffer.write(result.bytes)
except orva_pos.OrvaPosError as error:
    sys.exit(f"{error.status}: {error.reason}")
