#!/usr/bin/env python3
"""Drives the terrain modeller qvn_modterr as the CAD host does, with nothing but
Python's standard library: it feeds the points of a point file ("x y z" a line),
builds a surface into a folder and prints its extents and its first triangle.

    examples/modterr_client.py QVN_MODTERR POINT_FILE FOLDER NAME

The server speaks JSON-RPC 2.0, one message per line, over a Unix socket in the
user's runtime folder (platform/automation/README.md). When no server listens,
this client starts the executable with -Embedding, as the automation layer does.
"""
import json
import os
import socket
import subprocess
import sys
import time


def socket_path(server):
    runtime = os.environ.get("XDG_RUNTIME_DIR")
    folder = os.path.join(runtime, "qorven") if runtime else f"/tmp/qorven-{os.getuid()}"
    return os.path.join(folder, server)


class Client:
    def __init__(self, executable, server="qvn_modterr"):
        path = socket_path(server)
        if not self._try_connect(path):
            subprocess.Popen([executable, "-Embedding"], stdin=subprocess.DEVNULL)
            deadline = time.monotonic() + 10
            while not self._try_connect(path):
                if time.monotonic() > deadline:
                    raise RuntimeError(f"{server} did not start")
                time.sleep(0.05)
        self.reader = self.sock.makefile("r", encoding="utf-8")
        self.next_id = 0

    def _try_connect(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            self.sock.connect(path)
            return True
        except OSError:
            self.sock.close()
            return False

    def request(self, method, params):
        self.next_id += 1
        message = {"jsonrpc": "2.0", "id": self.next_id, "method": method, "params": params}
        self.sock.sendall((json.dumps(message) + "\n").encode("utf-8"))
        while True:
            answer = json.loads(self.reader.readline())
            if answer.get("id") == self.next_id:
                break
        if "error" in answer:
            error = answer["error"]
            raise RuntimeError(f"automation error {error['code']}: {error['message']}")
        return answer["result"]

    def create(self, progid):
        return self.request("create", {"progid": progid})

    def call(self, obj, member, *args):
        return self.request("call", {"object": obj["$object"], "member": member, "args": list(args)})["value"]


def double(value):
    """A Double argument: whole numbers must be tagged, or they travel as Longs."""
    return {"$type": "Double", "value": value}


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    executable, point_file, folder, name = sys.argv[1:]
    client = Client(executable)
    modeller = client.create("qvn_modTerr.clsFunciones")
    client.call(modeller, "Reset")
    with open(point_file, encoding="utf-8") as points:
        for line in points:
            fields = line.split()
            if len(fields) >= 3:
                client.call(modeller, "getPT", *(double(float(v)) for v in fields[:3]))
    client.call(modeller, "creaDTM", os.path.abspath(folder), name, double(0.001), double(1000))
    print("extents:", client.call(modeller, "GetExtents"))
    print("first triangle:", client.call(modeller, "GetTriangulo", 1))
    client.request("release", {"object": modeller["$object"]})


if __name__ == "__main__":
    main()
