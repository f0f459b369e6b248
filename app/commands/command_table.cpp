/*
 * Ties each command family to the two things the rest of the program needs from it: a way to
 * create its command object for a host, and its prompt rows. Every row holds a key and the
 * addresses of two functions, so filling the table creates no command and builds no prompt. The
 * prompt code walks the rows in order and joins the prompts of all families, which makes the order
 * here part of its first-match search.
 */
#include "app/commands/command_table.h"

#include "app/commands/area/area_command.h"
#include "app/commands/centre_line/centre_line_command.h"
#include "app/commands/change/change_command.h"
#include "app/commands/circle/circle_command.h"
#include "app/commands/compass/compass_command.h"
#include "app/commands/corner/corner_command.h"
#include "app/commands/curve/curve_command.h"
#include "app/commands/delete/delete_command.h"
#include "app/commands/dimension/dimension_command.h"
#include "app/commands/division/division_command.h"
#include "app/commands/double_line/double_line_command.h"
#include "app/commands/envelope/envelope_command.h"
#include "app/commands/fillet/fillet_command.h"
#include "app/commands/hatch/hatch_command.h"
#include "app/commands/leader_text/leader_text_command.h"
#include "app/commands/line/line_command.h"
#include "app/commands/line_cut/line_cut_command.h"
#include "app/commands/measure/measure_command.h"
#include "app/commands/move_copy/move_copy_command.h"
#include "app/commands/offset/offset_command.h"
#include "app/commands/overlap/overlap_command.h"
#include "app/commands/parts_save/parts_save_command.h"
#include "app/commands/paste/paste_command.h"
#include "app/commands/point/point_command.h"
#include "app/commands/print_range/print_range_command.h"
#include "app/commands/rect/rect_command.h"
#include "app/commands/select/info_command.h"
#include "app/commands/select/select_command.h"
#include "app/commands/single_text/single_text_command.h"
#include "app/commands/stretch/stretch_command.h"
#include "app/commands/text/mtext_command.h"
#include "app/commands/thum_select/thum_select.h"
#include "app/commands/trace/image_trace_command.h"
#include "app/commands/trim/trim_command.h"
#include "app/commands/view/view_commands.h"

namespace {
// The address of a constructor cannot be taken, so each family gets a function of this one
// signature instead. TFamily must derive from TCadCommand and be constructible from the host;
// otherwise its row does not compile. The caller owns the object returned.
template <class TFamily>
std::unique_ptr<TCadCommand> Make(TFCadSub& Host) {
  return std::make_unique<TFamily>(Host);
}
}  // namespace

// A new family needs its header above and one row here. Without the row its prompts never reach
// the prompt table. When two families supply prompt rows for the same slot, the earlier family is
// searched first, so moving a row can change which text is shown.
const std::vector<TCommandRow>& CommandTable() {
  // Built on the first call, so code that asks for it during its own first use, as the prompt
  // table does, finds it complete.
  static const std::vector<TCommandRow> table = {
      {"corner", &Make<TCornerCommand>, &CornerPrompts},
      {"fillet", &Make<TFilletCommand>, &FilletPrompts},
      {"trim", &Make<TTrimCommand>, &TrimPrompts},
      {"line_cut", &Make<TLineCutCommand>, &LineCutPrompts},
      {"division", &Make<TDivisionCommand>, &DivisionPrompts},
      {"overlap", &Make<TOverlapCommand>, &OverlapPrompts},
      {"offset", &Make<TOffsetCommand>, &OffsetPrompts},
      {"print_range", &Make<TPrintRangeCommand>, &PrintRangePrompts},
      {"view", &Make<TViewCommand>, &ViewPrompts},
      {"area", &Make<TAreaCommand>, &AreaPrompts},
      {"point", &Make<TPointCommand>, &PointPrompts},
      {"rect", &Make<TRectCommand>, &RectPrompts},
      {"centre_line", &Make<TCentreLineCommand>, &CentreLinePrompts},
      {"double_line", &Make<TDoubleLineCommand>, &DoubleLinePrompts},
      {"circle", &Make<TCircleCommand>, &CirclePrompts},
      {"stretch", &Make<TStretchCommand>, &StretchPrompts},
      {"envelope", &Make<TEnvelopeCommand>, &EnvelopePrompts},
      {"thum_select", &Make<TThumSelectCommand>, &ThumSelectPrompts},
      {"paste", &Make<TPasteCommand>, &PastePrompts},
      {"info", &Make<TInfoCommand>, &InfoPrompts},
      {"hatch", &Make<THatchCommand>, &HatchPrompts},
      {"trace", &Make<TImageTraceCommand>, &ImageTracePrompts},
      {"compass", &Make<TCompassCommand>, &CompassPrompts},
      {"curve", &Make<TCurveCommand>, &CurvePrompts},
      {"parts_save", &Make<TPartsSaveCommand>, &PartsSavePrompts},
      {"measure", &Make<TMeasureCommand>, &MeasurePrompts},
      {"single_text", &Make<TSingleTextCommand>, &SingleTextPrompts},
      {"line", &Make<TLineCommand>, &LinePrompts},
      {"move_copy", &Make<TMoveCopyCommand>, &MoveCopyPrompts},
      {"leader_text", &Make<TLeaderTextCommand>, &LeaderTextPrompts},
      {"dimension", &Make<TDimensionCommand>, &DimensionPrompts},
      {"delete", &Make<TDeleteCommand>, &DeletePrompts},
      {"change", &Make<TChangeCommand>, &ChangePrompts},
      {"text", &Make<TMTextCommand>, &MTextPrompts},
      {"select", &Make<TSelectCommand>, &SelectPrompts},
  };
  // The table lives until the program ends, so callers may keep the reference.
  return table;
}
