// The pool page's drawings: the master bracket, the chosen player's bracket, what the pool picked and the
// race, from the data block the page carries. Text reaches the page only as text nodes (through el() and
// svg()), never as markup, so no name can run anything.
(function () {
    'use strict';

    var SVG_NS = 'http://www.w3.org/2000/svg';
    var data = JSON.parse(document.getElementById('pool-data').textContent);
    var players = data.players;
    var chosen = -1;

    // --- building elements ---

    function append(node, children) {
        (children || []).forEach(function (child) {
            if (child === null || child === undefined) {
                return;
            }
            node.appendChild(typeof child === 'string' || typeof child === 'number'
                ? document.createTextNode(String(child)) : child);
        });
        return node;
    }

    function setAttributes(node, attributes) {
        Object.keys(attributes || {}).forEach(function (name) {
            node.setAttribute(name, String(attributes[name]));
        });
        return node;
    }

    function el(tag, attributes, children) {
        return append(setAttributes(document.createElement(tag), attributes), children);
    }

    function svg(tag, attributes, children) {
        return append(setAttributes(document.createElementNS(SVG_NS, tag), attributes), children);
    }

    function clear(node) {
        while (node.firstChild) {
            node.removeChild(node.firstChild);
        }
        return node;
    }

    function text(number) {
        return data.texts[number];
    }

    function percent(part, whole) {
        return whole > 0 ? (100 * part / whole).toFixed(1) + '%' : '';
    }

    function playerLink(index) {
        return el('a', {class: 'player', href: '#player-' + index}, [players[index].name]);
    }

    function bar(fraction, winner) {
        var width = Math.max(0, Math.min(1, fraction)) * 100;
        return svg('svg', {class: 'bar', viewBox: '0 0 100 10', preserveAspectRatio: 'none', 'aria-hidden': 'true'}, [
            svg('rect', {class: 'track', width: 100, height: 10}),
            svg('rect', {class: winner ? 'fill winner' : 'fill', width: width.toFixed(1), height: 10})
        ]);
    }

    // --- the bracket's shape ---

    var SEED_AT_POSITION = [1, 16, 8, 9, 5, 12, 4, 13, 6, 11, 3, 14, 7, 10, 2, 15];
    var ROUND_OFFSET = {2: 0, 3: 8, 4: 12, 5: 14};
    var ROW = 17;
    // Narrow enough that a bracket across a landscape page prints its names at a readable size; a longer name
    // is squeezed to its cell.
    var COLUMN = 96;
    var CELL_WIDTH = 90;
    var CELL_HEIGHT = 14;
    var PAD = 18;
    var TOP = 24;
    var REGION_GAP = 28;
    var REGION_HEIGHT = 16 * ROW;
    var WIDTH = 12 * COLUMN + 2 * PAD;
    var MIDDLE = TOP + REGION_HEIGHT + REGION_GAP / 2;
    var HEIGHT = TOP + 2 * REGION_HEIGHT + REGION_GAP + 12;
    var SCORE_WIDTH = 20;
    // The font of a name in a cell, as the style sheet gives it.
    var NAME_FONT = '11px "Liberation Sans", Arial, Helvetica, sans-serif';

    function twoDigits(number) {
        return (number < 10 ? '0' : '') + number;
    }

    // Regions B1 (top) and B2 (bottom) on the left, B3 and B4 on the right; round 1 at the outer edges.
    function cellX(region, round) {
        return region < 2 ? PAD + (round - 1) * COLUMN : PAD + (12 - round) * COLUMN;
    }

    function cellY(region, round, index) {
        var span = Math.pow(2, round - 1);
        return TOP + (region % 2) * (REGION_HEIGHT + REGION_GAP) + ((index - 1) * span + span / 2) * ROW;
    }

    // Every cell of the board: where it stands, what it holds and which cell its winner moves to.
    var CELLS = (function () {
        var cells = [];
        var byName = {};
        function add(cell) {
            cell.width = cell.width || CELL_WIDTH;
            cells.push(cell);
            byName[cell.name] = cell;
            return cell;
        }
        for (var region = 0; region < 4; ++region) {
            var left = region < 2;
            for (var position = 1; position <= 16; ++position) {
                var seed = SEED_AT_POSITION[position - 1];
                add({name: 'B' + (region + 1) + '_' + twoDigits(seed), team: region * 16 + seed - 1, seed: seed,
                    left: left, x: cellX(region, 1), y: cellY(region, 1, position),
                    next: 'B' + (region + 1) + '_R2_' + twoDigits(Math.ceil(position / 2))});
            }
            for (var round = 2; round <= 5; ++round) {
                for (var index = 1; index <= 16 / Math.pow(2, round - 1); ++index) {
                    var next = round < 5 ? 'B' + (region + 1) + '_R' + (round + 1) + '_' + twoDigits(Math.ceil(index / 2))
                        : (left ? 'R6_01' : 'R6_02');
                    add({name: 'B' + (region + 1) + '_R' + round + '_' + twoDigits(index),
                        slot: region * 15 + ROUND_OFFSET[round] + index - 1, left: left,
                        x: cellX(region, round), y: cellY(region, round, index), next: next});
                }
            }
        }
        add({name: 'R6_01', slot: 60, left: true, x: PAD + 5 * COLUMN, y: MIDDLE, next: 'Champion'});
        add({name: 'R6_02', slot: 61, left: false, x: PAD + 6 * COLUMN, y: MIDDLE, next: 'Champion'});
        var championWidth = Math.round(1.5 * CELL_WIDTH);
        add({name: 'Champion', slot: 62, left: true, champion: true, width: championWidth,
            x: PAD + 6 * COLUMN - championWidth / 2, y: MIDDLE - 4 * ROW});
        return {list: cells, byName: byName};
    }());

    // The lines from each pair of cells to the cell their winner moves to.
    function connectorPath(cell) {
        var next = CELLS.byName[cell.next];
        if (next.champion) {
            var x = cell.x + cell.width / 2;
            return 'M' + x + ',' + (cell.y - CELL_HEIGHT / 2) + 'V' + (next.y + CELL_HEIGHT / 2);
        }
        if (cell.left) {
            var edge = cell.x + cell.width;
            return 'M' + edge + ',' + cell.y + 'H' + (edge + 4) + 'V' + next.y + 'H' + next.x;
        }
        return 'M' + cell.x + ',' + cell.y + 'H' + (cell.x - 4) + 'V' + next.y + 'H' + (next.x + next.width);
    }

    // A cell's look: its text, the class of its box and the game score beside it.
    function masterCell(cell) {
        if (cell.team !== undefined) {
            return {text: text(data.teams[cell.team]), score: data.teamScores[cell.team]};
        }
        return {text: text(data.master[cell.slot]), score: cell.slot < 62 ? data.masterScores[cell.slot] : 0};
    }

    // The board's colours: lime for a right pick, grey for one that can no longer score, white for one still
    // alive. They are the boxes' own fill, so they print as they show.
    var MARK_CLASSES = {H: 'hit', D: 'dead', A: 'alive'};
    var MARK_COLOURS = {H: '#00ff00', D: '#808080', A: '#ffffff'};
    var MARK_NAMES = {H: 'right', D: 'can no longer score', A: 'still alive'};

    function playerCell(player) {
        return function (cell) {
            if (cell.team !== undefined) {
                return {text: text(data.teams[cell.team])};
            }
            var mark = player.marks.charAt(cell.slot);
            return {text: text(player.picks[cell.slot]), mark: MARK_CLASSES[mark], fill: MARK_COLOURS[mark],
                title: MARK_NAMES[mark]};
        };
    }

    // Squeezes the names that do not fit their cells, so every name stays whole. The names are measured on a
    // canvas in the cells' font, which needs no layout of the page, so drawing stays quick beside long tables.
    var measure = document.createElement('canvas').getContext('2d');

    function fitTexts(fits) {
        if (!measure) {
            return;
        }
        measure.font = NAME_FONT;
        fits.forEach(function (fit) {
            if (measure.measureText(fit[0].textContent).width > fit[1]) {
                fit[0].setAttribute('textLength', fit[1]);
                fit[0].setAttribute('lengthAdjust', 'spacingAndGlyphs');
            }
        });
    }

    function drawBracket(frame, label, look) {
        var drawing = svg('svg', {class: 'bracket', viewBox: '0 0 ' + WIDTH + ' ' + HEIGHT, role: 'img',
            'aria-label': label});
        var lines = svg('g', {class: 'connectors'});
        var cells = svg('g', {class: 'cells'});
        drawing.appendChild(lines);
        drawing.appendChild(cells);
        drawing.appendChild(svg('text', {class: 'heading', x: WIDTH / 2, y: CELLS.byName.Champion.y - 16,
            'text-anchor': 'middle'}, ['Champion']));
        var fits = [];
        CELLS.list.forEach(function (cell) {
            if (cell.next) {
                lines.appendChild(svg('path', {class: 'connector', d: connectorPath(cell)}));
            }
            var shown = look(cell);
            var group = svg('g', {class: 'slot', 'data-slot': cell.name});
            var box = svg('rect', {class: 'cell' + (shown.mark ? ' ' + shown.mark : ''), x: cell.x,
                y: cell.y - CELL_HEIGHT / 2, width: cell.width, height: CELL_HEIGHT, rx: 2,
                fill: shown.fill || '#ffffff'});
            group.appendChild(box);
            if (shown.title) {
                box.appendChild(svg('title', {}, [shown.title]));
            }
            var scored = data.showScores && shown.score;
            var room = cell.width - 6 - (scored ? SCORE_WIDTH : 0);
            var name = svg('text', {class: 'team', y: cell.y, x: cell.left ? cell.x + 3 : cell.x + cell.width - 3,
                'text-anchor': cell.left ? 'start' : 'end'}, [shown.text]);
            if (cell.champion) {
                name.setAttribute('x', cell.x + cell.width / 2);
                name.setAttribute('text-anchor', 'middle');
            }
            group.appendChild(name);
            fits.push([name, room]);
            if (scored) {
                group.appendChild(svg('text', {class: 'score', y: cell.y,
                    x: cell.left ? cell.x + cell.width - 3 : cell.x + 3,
                    'text-anchor': cell.left ? 'end' : 'start'}, [shown.score]));
            }
            if (cell.seed) {
                group.appendChild(svg('text', {class: 'seed', y: cell.y,
                    x: cell.left ? cell.x - 3 : cell.x + cell.width + 3,
                    'text-anchor': cell.left ? 'end' : 'start'}, [cell.seed]));
            }
            cells.appendChild(group);
        });
        clear(frame).appendChild(drawing);
        fitTexts(fits);
    }

    // --- a player's bracket ---

    function placeText(player) {
        var tied = players.filter(function (other) {
            return other.place === player.place;
        }).length;
        return (tied > 1 ? 'tied ' : '') + 'place ' + player.place + ' of ' + players.length;
    }

    function drawSummary(player) {
        clear(document.getElementById('player-summary')).appendChild(el('p', {}, [
            el('strong', {}, [player.name]), ': ', placeText(player), ', ', player.points + ' points, ',
            player.max + ' most possible, ' + player.teamsLeft + ' teams left, tie-breaker ' + player.tieBreaker
            + ', ' + player.rare + (player.rare === 1 ? ' bold pick' : ' bold picks') + '.'
        ]));
    }

    function drawLegend() {
        var legend = clear(document.getElementById('player-legend'));
        ['H', 'D', 'A'].forEach(function (mark) {
            legend.appendChild(el('span', {}, [
                svg('svg', {viewBox: '0 0 14 14', 'aria-hidden': 'true'}, [
                    svg('rect', {class: MARK_CLASSES[mark], x: 0.5, y: 0.5, width: 13, height: 13,
                        fill: MARK_COLOURS[mark]})
                ]),
                MARK_NAMES[mark]
            ]));
        });
    }

    function drawCheer(index) {
        var frame = clear(document.getElementById('player-cheer'));
        var items = [];
        data.cheer.forEach(function (game) {
            var side = game.better.charAt(index);
            if (side === 'a' || side === 'b') {
                items.push(el('li', {}, [el('strong', {}, [text(game.teams[side === 'a' ? 0 : 1])]), ' in ',
                    game.game]));
            }
        });
        if (items.length > 0) {
            frame.appendChild(el('h3', {}, ['Whom this player should cheer for']));
            frame.appendChild(el('ul', {class: 'cheer-list'}, items));
        }
    }

    function markChosenRows(index) {
        Array.prototype.forEach.call(document.querySelectorAll('tr[data-player]'), function (row) {
            row.classList.toggle('chosen', row.getAttribute('data-player') === String(index));
        });
    }

    function choose(index) {
        if (!(index >= 0 && index < players.length)) {
            return false;
        }
        chosen = index;
        var player = players[index];
        document.getElementById('player-choice').value = String(index);
        drawSummary(player);
        drawBracket(document.getElementById('player-drawing'), player.name + "'s bracket", playerCell(player));
        drawCheer(index);
        markChosenRows(index);
        highlightRace(index);
        return true;
    }

    function chosenFromHash() {
        var match = /^#player-(\d+)$/.exec(window.location.hash);
        return match ? Number(match[1]) : -1;
    }

    function setUpChoice() {
        var select = document.getElementById('player-choice');
        var order = players.map(function (player, index) {
            return index;
        });
        order.sort(function (a, b) {
            return players[a].name.localeCompare(players[b].name) || a - b;
        });
        order.forEach(function (index) {
            select.appendChild(el('option', {value: index}, [players[index].name]));
        });
        select.addEventListener('change', function () {
            window.location.hash = '#player-' + select.value;
        });
        window.addEventListener('hashchange', function () {
            if (choose(chosenFromHash())) {
                document.getElementById('player-bracket').scrollIntoView();
            }
        });
    }

    // --- what the pool picked ---

    function shareRows(slot, limit) {
        var shares = data.shares[slot];
        var winner = data.master[slot];
        var rows = shares.teams.slice(0, limit).map(function (share) {
            var won = share[0] === winner;
            return el('div', {class: 'share' + (won ? ' winner' : ''), 'data-slot': CELL_NAMES[slot],
                'data-team': text(share[0]), 'data-players': share[1]}, [
                el('span', {class: 'team', title: text(share[0])}, [(won ? '\u2713 ' : '') + text(share[0])]),
                bar(share[1] / players.length, won),
                el('span', {class: 'number'}, [percent(share[1], players.length)])
            ]);
        });
        if (shares.teams.length > limit) {
            var others = shares.teams.slice(limit).reduce(function (sum, share) {
                return sum + share[1];
            }, 0);
            rows.push(el('p', {class: 'remark'}, ['and ' + (shares.teams.length - limit) + ' more teams, picked by '
                + percent(others, players.length)]));
        }
        if (shares.blank > 0) {
            rows.push(el('p', {class: 'remark'}, ['no pick: ' + percent(shares.blank, players.length)]));
        }
        return rows;
    }

    var CELL_NAMES = (function () {
        var names = [];
        CELLS.list.forEach(function (cell) {
            if (cell.slot !== undefined) {
                names[cell.slot] = cell.name;
            }
        });
        return names;
    }());

    function drawChampionPicks() {
        var frame = document.getElementById('champion-picks');
        frame.appendChild(el('h3', {}, ['Champion picks']));
        frame.appendChild(el('div', {class: 'share-game'}, shareRows(62, 64)));
    }

    function drawRarePicks() {
        var frame = document.getElementById('rare-picks');
        frame.appendChild(el('h3', {}, ['Bold picks']));
        frame.appendChild(el('p', {class: 'note'}, ['A bold pick is one fewer than one player in '
            + data.rareDivisor + ' made. Each player\'s count:']));
        var order = players.map(function (player, index) {
            return index;
        });
        order.sort(function (a, b) {
            return players[b].rare - players[a].rare || players[a].name.localeCompare(players[b].name) || a - b;
        });
        function table(indexes) {
            return el('div', {class: 'table-frame'}, [el('table', {class: 'rare'}, [
                el('thead', {}, [el('tr', {}, [el('th', {}, ['Player']), el('th', {class: 'number'}, ['Bold picks'])])]),
                el('tbody', {}, indexes.map(function (index) {
                    return el('tr', {'data-player': index}, [el('td', {}, [playerLink(index)]),
                        el('td', {class: 'number'}, [players[index].rare])]);
                }))
            ])]);
        }
        var shown = 10;
        frame.appendChild(table(order.slice(0, shown)));
        if (order.length > shown) {
            frame.appendChild(el('details', {}, [el('summary', {}, ['Every player\'s bold picks']),
                table(order.slice(shown))]));
        }
    }

    function drawGamePicks() {
        var frame = document.getElementById('game-picks');
        var rounds = [['Round 2', 0, 8], ['Round 3', 8, 12], ['Round 4', 12, 14], ['Round 5', 14, 15]];
        function regionalSlots(from, to) {
            var slots = [];
            for (var region = 0; region < 4; ++region) {
                for (var index = from; index < to; ++index) {
                    slots.push(region * 15 + index);
                }
            }
            return slots;
        }
        var groups = rounds.map(function (round) {
            return [round[0], regionalSlots(round[1], round[2])];
        });
        groups.push(['Round 6', [60, 61]]);
        groups.forEach(function (group) {
            frame.appendChild(el('h3', {}, [group[0] + ' picks']));
            frame.appendChild(el('div', {class: 'shares'}, group[1].map(function (slot) {
                return el('div', {class: 'share-game'}, [el('h4', {}, [data.games[slot]])].concat(shareRows(slot, 8)));
            })));
        });
    }

    // --- the race ---

    var RACE = {width: 900, height: 420, left: 56, right: 24, top: 16, bottom: 40};
    var raceLines = [];
    // The legend's entry of each leader, by player.
    var raceLegend = {};

    function raceX(checkpoint) {
        var count = data.checkpoints.length;
        var room = RACE.width - RACE.left - RACE.right;
        return RACE.left + (count > 1 ? room * checkpoint / (count - 1) : room / 2);
    }

    function raceY(place) {
        var room = RACE.height - RACE.top - RACE.bottom;
        return RACE.top + (players.length > 1 ? room * (place - 1) / (players.length - 1) : room / 2);
    }

    function placeTicks() {
        var ticks = [1];
        var step = Math.max(1, Math.ceil(players.length / 5));
        for (var place = step; place < players.length; place += step) {
            if (place > 1) {
                ticks.push(place);
            }
        }
        if (players.length > 1) {
            ticks.push(players.length);
        }
        return ticks;
    }

    function drawRace() {
        var frame = document.getElementById('race-chart');
        if (players.length === 0 || data.checkpoints.length === 0) {
            frame.appendChild(el('p', {}, [players.length === 0 ? 'There are no players in the pool yet.'
                : 'No round has been completed yet, so there is no race to draw.']));
            return;
        }
        var chart = svg('svg', {class: 'race', viewBox: '0 0 ' + RACE.width + ' ' + RACE.height, role: 'img',
            'aria-label': 'Each player\'s place after each completed round'});
        placeTicks().forEach(function (place) {
            chart.appendChild(svg('line', {class: 'grid', x1: RACE.left, x2: RACE.width - RACE.right,
                y1: raceY(place), y2: raceY(place)}));
            chart.appendChild(svg('text', {class: 'label', x: RACE.left - 8, y: raceY(place) + 4,
                'text-anchor': 'end'}, [place]));
        });
        data.checkpoints.forEach(function (label, checkpoint) {
            chart.appendChild(svg('text', {class: 'label', x: raceX(checkpoint), y: RACE.height - 12,
                'text-anchor': 'middle'}, [label]));
        });
        var middle = (RACE.top + RACE.height - RACE.bottom) / 2;
        chart.appendChild(svg('text', {class: 'label', x: 14, y: middle, 'text-anchor': 'middle',
            transform: 'rotate(-90 14 ' + middle + ')'}, ['Place']));
        var leaders = data.standings.slice(0, 10);
        var lines = svg('g', {class: 'lines'});
        chart.appendChild(lines);
        var drawOrder = data.standings.slice(10).concat(leaders.slice().reverse());
        drawOrder.forEach(function (index) {
            var player = players[index];
            var leader = leaders.indexOf(index);
            var attributes = {class: 'race-line' + (leader >= 0 ? ' top leader-' + leader : ''),
                'data-player': index};
            var line;
            if (data.checkpoints.length > 1) {
                attributes.points = player.race.map(function (place, checkpoint) {
                    return raceX(checkpoint).toFixed(1) + ',' + raceY(place).toFixed(1);
                }).join(' ');
                line = svg('polyline', attributes);
            } else {
                // One checkpoint makes no line: each player is a dot.
                attributes.cx = raceX(0);
                attributes.cy = raceY(player.race[0]).toFixed(1);
                attributes.r = leader >= 0 ? 4 : 2.5;
                line = svg('circle', attributes);
            }
            line.appendChild(svg('title', {}, [player.name]));
            lines.appendChild(line);
            raceLines[index] = line;
        });
        frame.appendChild(chart);
        frame.appendChild(el('div', {class: 'chart-legend'}, leaders.map(function (index, rank) {
            raceLegend[index] = el('span', {class: 'leader-' + rank}, [
                svg('svg', {viewBox: '0 0 24 10', 'aria-hidden': 'true'}, [svg('line', {x1: 0, x2: 24, y1: 5, y2: 5})]),
                playerLink(index)
            ]);
            return raceLegend[index];
        })));
    }

    function highlightRace(index) {
        raceLines.forEach(function (line) {
            if (line) {
                line.classList.remove('chosen');
            }
        });
        var line = raceLines[index];
        if (line) {
            line.classList.add('chosen');
            line.parentNode.appendChild(line);
        }
        // The legend's swatch turns black with the chosen player's line.
        Object.keys(raceLegend).forEach(function (key) {
            raceLegend[key].classList.toggle('chosen', Number(key) === index);
        });
    }

    // --- start ---

    drawBracket(document.getElementById('master-drawing'), 'The master bracket', masterCell);
    if (players.length === 0) {
        ['player-bracket', 'picks'].forEach(function (section) {
            var frame = document.getElementById(section);
            Array.prototype.slice.call(frame.children, 1).forEach(function (child) {
                child.hidden = true;
            });
            frame.appendChild(el('p', {}, ['There are no players in the pool yet.']));
        });
    } else {
        drawLegend();
        drawChampionPicks();
        drawRarePicks();
        drawGamePicks();
    }
    drawRace();
    setUpChoice();
    if (choose(chosenFromHash())) {
        document.getElementById('player-bracket').scrollIntoView();
    } else if (players.length > 0) {
        choose(data.standings[0]);
    }
    // Says the drawing is done, and how long after the page began to load, for tests and measurements.
    document.documentElement.setAttribute('data-drawn', 'yes');
    document.documentElement.setAttribute('data-drawn-ms', String(Math.round(performance.now())));
}());
