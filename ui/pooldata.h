#pragma once

#include "pool/pool.h"
#include "scoring/calcpoints.h"
#include "ui/datasource.h"

#include <QObject>

#include <array>

/// The pool and the data sources over its five tables, owned by the main window for the whole run; every
/// dialog and report reads and edits these same open tables.
class PoolData : public QObject {
    Q_OBJECT

public:
    explicit PoolData(QObject *parent = nullptr);

    pool::Pool &pool() { return m_pool; }

    pool::Table &teamsTbl() { return m_pool.teams(); }
    pool::Table &pointsTbl() { return m_pool.points(); }
    pool::Table &masterTbl() { return m_pool.master(); }
    pool::Table &playersTbl() { return m_pool.players(); }
    pool::Table &setupTbl() { return m_pool.setup(); }

    DataSource *teamsSrc() { return &m_teamsSrc; }
    DataSource *pointsSrc() { return &m_pointsSrc; }
    DataSource *masterSrc() { return &m_masterSrc; }
    DataSource *playersSrc() { return &m_playersSrc; }
    DataSource *setupSrc() { return &m_setupSrc; }

    /// The tables in the order they open and close: master, points, teams, players, setup.
    std::array<pool::Table *, 5> tablesInOpeningOrder() { return m_pool.tables(); }

    /// The program's scoring pass: scores players against the master bracket, then saves the players.
    void CalcPoints(scoring::Scope scope);

private:
    pool::Pool m_pool;
    DataSource m_teamsSrc;
    DataSource m_pointsSrc;
    DataSource m_masterSrc;
    DataSource m_playersSrc;
    DataSource m_setupSrc;
};

/// How the main window saves a table: posts a pending record (PostIfEditing), then writes the table
/// (SaveTable). Unlike SaveTable alone, an untouched new record is posted rather than dropped.
void postAndSave(pool::Table &table);
