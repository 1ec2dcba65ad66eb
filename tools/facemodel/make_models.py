#!/usr/bin/python3
"""Builds the two face models: fetches MediaPipe's npm package with npm, checks it against its pinned
integrity, cuts the .tflite files out of the packed assets, converts them to ONNX and checks every file
against its pinned SHA-256 sum. Nothing here runs when the program runs."""

import base64
import hashlib
import json
import os
import re
import subprocess
import sys
import tarfile
import tempfile

from tflite2onnx import Converter
from tflite_reader import Model

PACKAGE = "@mediapipe/face_mesh"
VERSION = "0.4.1657299874"
INTEGRITY = "sha512-Jdza+77HjDH4SQ6/DAYmnKUYdh2fU1GbhuGqXZbkK5rnJKpZLZe5KQeJmwUq9dmkYkCPSq4oe9vmcuveRPpwag=="
TARBALL = "mediapipe-face_mesh-%s.tgz" % VERSION
ASSETS = "package/face_mesh_solution_packed_assets.data"
LOADER = "package/face_mesh_solution_packed_assets_loader.js"

# asset path in the package -> (file written, SHA-256 of the .tflite, SHA-256 of the .onnx)
MODELS = {
    "/third_party/mediapipe/modules/face_detection/face_detection_short_range.tflite": (
        "face_detection_short_range",
        "3bc182eb9f33925d9e58b5c8d59308a760f4adea8f282370e428c51212c26633",
        "748dd3d73a2e23fd5d607e913656f37a763c72e2110e8e25e3b60b3679cc4050",
    ),
    "/third_party/mediapipe/modules/face_landmark/face_landmark.tflite": (
        "face_landmark",
        "c603fa6149219a3e9487dc9abd7a0c24474c77263273d24868378cdf40aa26d1",
        "39ec778baa576d416ed7df6832bafc23ddb873ae7e8b83c532a47cc1c18a72e4",
    ),
}


def check(data, expected, what):
    got = hashlib.sha256(data).hexdigest()
    if got != expected:
        sys.exit("%s: SHA-256 %s, expected %s" % (what, got, expected))


def fetch(cache):
    path = os.path.join(cache, TARBALL)
    if not os.path.exists(path):
        os.makedirs(cache, exist_ok=True)
        subprocess.run([os.environ.get("NPM", "npm"), "pack", "--silent", "--pack-destination", cache, "%s@%s" % (PACKAGE, VERSION)],
                       check=True, stdout=subprocess.DEVNULL)
    with open(path, "rb") as f:
        data = f.read()
    got = "sha512-" + base64.b64encode(hashlib.sha512(data).digest()).decode()
    if got != INTEGRITY:
        os.remove(path)
        sys.exit("%s: integrity %s, expected %s" % (TARBALL, got, INTEGRITY))
    return path


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_models.py <download cache> <output folder>")
    cache, out = sys.argv[1:]
    with tarfile.open(fetch(cache)) as tar:
        assets = tar.extractfile(ASSETS).read()
        loader = tar.extractfile(LOADER).read().decode()
    spans = {m.group(1): (int(m.group(2)), int(m.group(3))) for m in re.finditer(
        r'"filename":\s*"([^"]+)",\s*"start":\s*(\d+),\s*"end":\s*(\d+)', loader)}
    os.makedirs(out, exist_ok=True)
    for asset, (name, tflite_sum, onnx_sum) in MODELS.items():
        if asset not in spans:
            sys.exit("%s is not listed in %s" % (asset, LOADER))
        start, end = spans[asset]
        tflite = assets[start:end]
        check(tflite, tflite_sum, name + ".tflite")
        onnx_bytes = Converter(Model(tflite)).convert().SerializeToString()
        check(onnx_bytes, onnx_sum, name + ".onnx")
        # Written under a temporary name first, so an interrupted build never leaves a half file behind.
        with tempfile.NamedTemporaryFile(dir=out, delete=False) as f:
            f.write(onnx_bytes)
        os.replace(f.name, os.path.join(out, name + ".onnx"))
        os.chmod(os.path.join(out, name + ".onnx"), 0o644)


if __name__ == "__main__":
    main()
