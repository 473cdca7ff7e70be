#!/usr/bin/env python3
"""The layer check of the core folders catches cycles, undeclared includes and Qt, on small planted trees."""

import contextlib
import io
import os
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import check_core_layers  # noqa: E402


class CoreLayersTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.core = os.path.join(self.dir.name, "src", "core")
        os.makedirs(self.core)
        self.layers = os.path.join(self.dir.name, "core_layers.txt")

    def tearDown(self):
        self.dir.cleanup()

    def plant(self, path, text):
        full = os.path.join(self.core, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(text))

    def declare(self, text):
        with open(self.layers, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(text))

    def run_check(self):
        errors = io.StringIO()
        with contextlib.redirect_stderr(errors):
            code = check_core_layers.main(["--layers", self.layers, "--core", self.core])
        return code, errors.getvalue()

    def plant_layered_tree(self):
        self.plant("base/text.h", '#pragma once\n#include <string>\n')
        self.plant("package/zip.h", '#pragma once\n#include "core/base/text.h"\n')
        self.plant("editor/state.h", '#pragma once\n#include "core/package/zip.h"\n#include "core/editor/mode.h"\n')
        self.plant("editor/mode.h", "#pragma once\n")
        self.declare("base:\npackage: base\neditor: base package\n")

    def test_a_layered_tree_passes(self):
        self.plant_layered_tree()
        self.assertEqual(self.run_check(), (0, ""))

    def test_an_include_back_up_the_layers_is_reported_as_a_cycle(self):
        self.plant_layered_tree()
        self.plant("package/open.cpp", '#include "core/package/zip.h"\n\n#include "core/editor/state.h"\n')
        code, errors = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn('src/core/package/open.cpp:3: includes "core/editor/state.h"; '
                      "editor already depends on package: this would be a cycle", errors)

    def test_declaring_the_cycle_instead_fails_too(self):
        self.plant_layered_tree()
        self.declare("base:\npackage: base editor\neditor: base package\n")
        code, errors = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn("declared dependencies form a cycle: editor -> package -> editor", errors)

    def test_an_include_of_an_undeclared_folder_fails(self):
        self.plant_layered_tree()
        self.plant("package/names.h", '#pragma once\n#include "../platform/prompter.h"\n')
        self.plant("platform/prompter.h", "#pragma once\n")
        self.declare("base:\nplatform:\npackage: base\neditor: base package\n")
        code, errors = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn("src/core/package/names.h:2: includes \"../platform/prompter.h\"; "
                      "'package' does not declare 'platform'", errors)

    def test_a_folder_without_declaration_or_a_declared_unknown_folder_fails(self):
        self.plant_layered_tree()
        self.plant("objects/pick.cpp", '#include "core/editor/state.h"\n')
        self.declare("base:\npackage: base models\neditor: base package\n")
        code, errors = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn("core folder 'objects' has no declaration", errors)
        self.assertIn("core folder 'package' declares 'models', which is no declared core folder", errors)

    def test_qt_and_the_windows_stay_out_of_the_core(self):
        self.plant_layered_tree()
        self.plant("editor/view.cpp", '#include <QWidget>\n#include <QtCore/QString>\n#include "ui/shell/main_window.h"\n')
        code, errors = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn("src/core/editor/view.cpp:1: includes <QWidget>; the core holds no Qt", errors)
        self.assertIn("src/core/editor/view.cpp:2: includes <QtCore/QString>; the core holds no Qt", errors)
        self.assertIn('src/core/editor/view.cpp:3: includes "ui/shell/main_window.h", which is above the core',
                      errors)


if __name__ == "__main__":
    unittest.main()
