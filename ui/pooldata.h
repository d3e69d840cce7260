#pragma once

#include "pool/table.h"
#include "ui/datasource.h"

#include <QObject>
#include <QString>

#include <array>

/// The five pool tables and their data sources, owned by the main window for the whole run; every
/// dialog and report reads and edits these same open tables.
class PoolData : public QObject {
    Q_OBJECT

public:
    explicit PoolData(QObject *parent = nullptr);

    pool::Table &teamsTbl() { return m_teamsTbl; }
    pool::Table &pointsTbl() { return m_pointsTbl; }
    pool::Table &masterTbl() { return m_masterTbl; }
    pool::Table &playersTbl() { return m_playersTbl; }
    pool::Table &setupTbl() { return m_setupTbl; }

    DataSource *teamsSrc() { return &m_teamsSrc; }
    DataSource *pointsSrc() { return &m_pointsSrc; }
    DataSource *masterSrc() { return &m_masterSrc; }
    DataSource *playersSrc() { return &m_playersSrc; }
    DataSource *setupSrc() { return &m_setupSrc; }

    /// The tables in the order they open and close: master, points, teams, players, setup.
    std::array<pool::Table *, 5> tablesInOpeningOrder();

    /// Scores players against the master bracket ("All" or the current player) and saves the players.
    void CalcPoints(const QString &scope);

private:
    pool::Table m_teamsTbl;
    pool::Table m_pointsTbl;
    pool::Table m_masterTbl;
    pool::Table m_playersTbl;
    pool::Table m_setupTbl;
    DataSource m_teamsSrc;
    DataSource m_pointsSrc;
    DataSource m_masterSrc;
    DataSource m_playersSrc;
    DataSource m_setupSrc;
};

/// How the main window saves a table: posts a pending record (PostIfEditing), then writes the table
/// (SaveTable). Unlike SaveTable alone, an untouched new record is posted rather than dropped.
void postAndSave(pool::Table &table);
