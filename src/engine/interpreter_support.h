#pragma once

// The small services the interpreter and the native engine share, in one include.
#include "engine/command_header.h"     // CommandHeader, CommandHeaderEx, SetActionProperty
#include "engine/command_line_text.h"  // BuildCommandLineText
#include "engine/dialog_file_path.h"   // DialogFilePath
#include "engine/field_split.h"        // SplitAtSeparator, BooleanBeforeBar
#include "engine/script_lists.h"       // GetScriptParameter
#include "engine/source_location.h"    // SourceFileOfLocation, SourceLineOfLocation
#include "engine/trace_log.h"          // WriteSetupLog
#include "engine/wizard_caption.h"     // GetWizardCaption
