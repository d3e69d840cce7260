#pragma once

#include "pool/poolsettings.h"

#include <QString>

namespace report {

/// What a report adds where it prints points, naming the rule they were scored by: nothing under the
/// round rule, so that its reports read as they always have; " (seed-bonus rule)" and so on otherwise.
inline QString ruleNote(pool::ScoringRule rule)
{
    if (rule == pool::ScoringRule::Round)
        return {};
    return QStringLiteral(" (%1 rule)").arg(QString::fromUtf8(pool::scoringRuleName(rule).data()));
}

} // namespace report
