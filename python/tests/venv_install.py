"""The module as a package in a virtual environment of its own: `pip install
python/` with no network and no site packages of the system, then the
module's tests run by the environment's interpreter against the installed
package, which loads the engine that ORVA_POS_LIBRARY names.

Run by Debian's interpreter (python3-venv, python3-setuptools, python3-wheel):
the build takes setuptools and wheel from its dist-packages, as Debian ships
them. Exits 77 (skipped) with the reason when venv or those are missing."""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
SOURCE = pathlib.Path(__file__).resolve().parent.parent  # python/


def skip(reason):
    print(f"skipped: {reason}")
    sys.exit(SKIPPED)


def build_tools(into):
    """A folder holding only what the build takes from Debian's
    dist-packages, so that the environment's own pip does the installing."""
    try:
        import _distutils_hack
        import pkg_resources
        import setuptools
        import wheel
    except ImportError as missing:
        skip(f"{missing.name} is not installed (Debian's python3-setuptools and python3-wheel)")
    into.mkdir()
    for module in (setuptools, pkg_resources, wheel, _distutils_hack):
        package = pathlib.Path(module.__file__).parent
        (into / package.name).symlink_to(package)
    # Their metadata too: wheel's bdist_wheel reaches setuptools as an entry point.
    for module in (setuptools, wheel):
        package = pathlib.Path(module.__file__).parent
        for metadata in package.parent.glob(f"{package.name}-*.*-info"):
            (into / metadata.name).symlink_to(metadata)
    return into


def run(command, **kwargs):
    print("+", " ".join(str(part) for part in command), flush=True)
    return subprocess.run([str(part) for part in command], check=True, **kwargs)


def main():
    try:
        import ensurepip  # noqa: F401
        import venv
    except ImportError:
        skip("venv or ensurepip is not installed (Debian's python3-venv)")
    library = os.environ.get("ORVA_POS_LIBRARY")
    if not library:
        sys.exit("ORVA_POS_LIBRARY must name the engine to test against")
    with tempfile.TemporaryDirectory(prefix="orva-pos-venv-") as scratch:
        scratch = pathlib.Path(scratch)
        # Built from a copy: the build leaves its files where it runs, never in the tree.
        source = scratch / "source"
        shutil.copytree(SOURCE, source, ignore=shutil.ignore_patterns("__pycache__", "build", "*.egg-info"))
        environment = scratch / "env"
        venv.create(environment, with_pip=True, system_site_packages=False)
        python = environment / "bin" / "python"
        tools = build_tools(scratch / "build-tools")
        # The build loads no engine: a sanitizer's runtime preloaded for the tests stays out of pip.
        install_env = {name: value for name, value in os.environ.items() if name != "LD_PRELOAD"}
        install_env.update(PYTHONPATH=str(tools), PIP_DISABLE_PIP_VERSION_CHECK="1", PIP_NO_CACHE_DIR="1")
        run([python, "-m", "pip", "install", "--no-build-isolation", "--no-index", source], env=install_env,
            cwd=scratch)

        test_env = {name: value for name, value in os.environ.items() if name != "PYTHONPATH"}
        test_env["ORVA_POS_LIBRARY"] = library
        # The installed package, not the tree's: its file lies in the environment, with its type marker.
        where = run([python, "-c", "import orva_pos, pathlib; p = pathlib.Path(orva_pos.__file__).parent; "
                     "print(p); assert (p / 'py.typed').is_file()"], env=test_env, cwd=scratch,
                    capture_output=True, text=True).stdout.strip()
        if not where.startswith(str(environment)):
            sys.exit(f"orva_pos was imported from {where}, not from the environment {environment}")
        run([python, "-m", "unittest", "discover", "-v", "-s", SOURCE / "tests"], env=test_env, cwd=scratch)


if __name__ == "__main__":
    main()
