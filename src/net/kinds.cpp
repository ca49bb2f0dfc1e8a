/*
 * Registers the client, the server and the mirror animal in the engine's kind table.
 */
#include "net/kinds.hpp"

#include "net/cliente.hpp"
#include "net/personaje_online.hpp"
#include "net/servidor.hpp"

namespace orb::net {

void add_net_kinds(engine::KindTable& t) {
    t.add<Cliente>();
    t.add<Servidor>();
    t.add<PersonajeOnline>();
}

}  // namespace orb::net
