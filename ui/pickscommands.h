#pragma once

class PoolData;
class QWidget;

/// The Options menu's picks commands over the picks library: import from a file or the clipboard through
/// the import preview, export, and the entry form. Each asks what it needs through the modal seam; a file
/// that cannot be read is said in a message box, a failed write or save is thrown for the command guard.
/// The caller posts pending edits first and puts the board right after an import.
namespace pickscommands {

/// Asks for a file and imports the picks in it; true when players were imported and every player scored.
bool importFromFile(PoolData &pool, QWidget *parent);
/// Imports the rows on the clipboard, header row included; true when players were imported.
bool importFromClipboard(PoolData &pool, QWidget *parent);
/// Asks for a file name and writes every player's picks there, as CSV, tab-separated text or .xlsx.
void exportPicks(PoolData &pool, QWidget *parent);
/// Asks for a file name and writes the entry form there, an .xlsx workbook.
void exportEntryForm(PoolData &pool, QWidget *parent);

} // namespace pickscommands
