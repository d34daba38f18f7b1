# SPDX-License-Identifier: GPL-3.0-or-later
# The layer table: one line for each library (and each program with sources of
# its own outside tests/), lowest layers first.
#
#   kvintala_layer(TARGET FOLDER [QT] [LINKS library...])
#
# FOLDER: the one folder whose headers the target's users reach, as
#   "FOLDER/x.h" (kvintala_headers makes its include folder from it).
# QT: the target may use Qt; without it, linking Qt fails the configure.
# LINKS: the libraries of this table the target may link.  What it may include
#   follows: its own folder and those of everything it may link, and of what
#   they may link, and so on.
#
# From this table the build derives each target's include folder
# (kvintala_headers), refuses at configure time a link the table does not
# allow, and generates the tests that try every forbidden include
# (tests/layers); the README's table must equal the one these lines give
# (the test layers.readme prints it).
kvintala_layer(kvintala_format       format)
kvintala_layer(kvintala_files        files)
kvintala_layer(kvintala_generators   synth/core)
kvintala_layer(kvintala_scales       controls/scales)
kvintala_layer(kvintala_image        image               LINKS kvintala_format)
kvintala_layer(kvintala_sound_model  sound/model         LINKS kvintala_format)
kvintala_layer(kvintala_sound        sound               LINKS kvintala_sound_model kvintala_image kvintala_format)
kvintala_layer(kvintala_recording    recording)
kvintala_layer(kvintala-render       render              LINKS kvintala_generators kvintala_image kvintala_format kvintala_files)
kvintala_layer(kvintala_widgets      widgets          QT LINKS kvintala_format)
kvintala_layer(kvintala_controls     controls         QT LINKS kvintala_scales kvintala_widgets kvintala_sound_model)
kvintala_layer(kvintala_pages        pages            QT LINKS kvintala_generators kvintala_controls kvintala_widgets)
kvintala_layer(kvintala_info         info             QT LINKS kvintala_widgets kvintala_sound)
kvintala_layer(kvintala_app          app              QT LINKS kvintala_pages kvintala_controls kvintala_info kvintala_sound kvintala_image kvintala_widgets kvintala_generators kvintala_files)
kvintala_layer(kvintala-latency      tools/latency       LINKS kvintala_sound kvintala_recording)
kvintala_layer(kvintala-soak         tools/soak          LINKS kvintala_sound kvintala_generators kvintala_recording)
kvintala_layer(kvintala-screenshot   tools/screenshot QT LINKS kvintala_app kvintala_info)
kvintala_layer(kvintala_test_support tests               LINKS kvintala_recording)
