// GraphTool's texts outside its widgets (the model's messages, the statistics,
// the report, the heat map's labels) are looked up in the translation context
// "GraphTool": GraphTexts::tr("..."). The widgets use their own tr(). The
// Japanese texts are the source texts; the English ones are in the programs'
// catalogue (resources/translations/aq50_en.ts).
#pragma once

#include <QCoreApplication>

namespace aq50::graph {

class GraphTexts {
  Q_DECLARE_TR_FUNCTIONS(GraphTool)
};

}  // namespace aq50::graph
