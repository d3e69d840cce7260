#pragma once

#include <QModelIndex>

class QAbstractItemView;

namespace testsupport {

/// Clicks the check box of an item where the user sees it, scrolling it into view first.
void clickCheckIndicator(QAbstractItemView *view, const QModelIndex &index);

} // namespace testsupport
