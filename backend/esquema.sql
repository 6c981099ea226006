-- Tendalia's backend project: tables, remote procedures and row-level security.
--
-- A hosted project is set up with this file alone (it brings the roles anon, authenticated and
-- service_role and the auth schema); the local backend loads backend/local/auth.sql first.
--
-- Who may do what:
--   no login (anon)     sees and changes nothing;
--   an active member    reads their own business's rows only;
--   the owner ("dueno") reads and writes every kind of row of the business, deletes rows, edits the
--                       business profile;
--   a seller            reads what his installation uses: the catalogue, his clients with their orders,
--                       debts and payments, his own staff row, and of other rows only what his screens show
--                       (the view registros_vendedor); writes only his own clients and orders, in his own
--                       name; deletes nothing, changes no member and no business.
-- Members are written only by the procedures behind the backend functions, which run as the service.
-- Order numbers are given by the backend (see "Order numbers" below).

create schema if not exists privado;
revoke all on schema privado from public;
grant usage on schema privado to authenticated, service_role;

-- Businesses ----------------------------------------------------------------------------------------------

create table public.negocios (
  id               text primary key default gen_random_uuid()::text,
  nombre           text not null default '',
  telefono         text default '',
  logo             text default '',
  rif              text default '',
  direccion        text default '',
  creado           timestamptz not null default now(),
  catalogo_moneda  text check (catalogo_moneda in ('ambas', 'usd', 'ves')),
  slug             text unique
);

-- Members: one row per login, which belongs to one business at most --------------------------------------

create table public.miembros (
  id          uuid primary key references auth.users (id) on delete cascade,
  negocio_id  text not null references public.negocios (id) on delete cascade,
  rol         text not null default 'vendedor' check (rol in ('dueno', 'vendedor')),
  nombre      text default '',
  email       text default '',
  telefono    text default '',
  comision    numeric check (comision is null or (comision >= 0 and comision <= 100)),
  activo      boolean not null default true,
  creado      timestamptz not null default now()
);
create index on public.miembros (negocio_id);

-- Synced records: one row per record of the app's lists ---------------------------------------------------

create table public.registros (
  negocio_id   text not null references public.negocios (id) on delete cascade,
  tipo         text not null,
  id           text collate "C" not null,
  datos        jsonb not null check (jsonb_typeof(datos) = 'object'),
  vendedor_id  text,
  updated_at   timestamptz not null default now(),
  cambio       bigint not null default 0,
  primary key (negocio_id, tipo, id),
  -- An order's number stays in the range the business's numbering counts in, so that the next number
  -- always fits.
  constraint registros_numero_sano check (
    case when tipo = 'pedido' and jsonb_typeof(datos -> 'numero') = 'number'
         then (datos -> 'numero')::numeric between 0 and 999999999999
         else true end)
);

create or replace function privado.tocar_registro() returns trigger
language plpgsql
as $$
begin
  new.updated_at := now();
  return new;
end
$$;

create trigger registros_updated_at before insert or update on public.registros
  for each row execute function privado.tocar_registro();

-- A row keeps the business, the kind and the id it was first written with. What a kind's first write
-- decides (an order's number and its seller's commission above all) would otherwise be skipped: a client
-- turned into an order would bring the number and the rate its writer put in it, and an order moved to
-- another id would leave its number to the next order of its old id. The app never changes them: it writes
-- a record again under the same key. The service and the backend's own procedures write as they are.
create or replace function privado.fijar_clave() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if current_user = 'authenticated' then
    raise exception using errcode = '42501', message = 'Un registro no cambia de negocio, de tipo ni de id.';
  end if;
  return new;
end
$$;

create trigger registros_clave before update on public.registros
  for each row when ((old.negocio_id, old.tipo, old.id) is distinct from (new.negocio_id, new.tipo, new.id))
  execute function privado.fijar_clave();

-- The client a row belongs to: a client's own id, and the client an order, a debt or a payment names.
-- Plain SQL without settings, so that the queries and indexes that use it see through it.
create or replace function privado.cliente_de(p_tipo text, p_id text, p_datos jsonb) returns text
language sql immutable
as $$
  select case p_tipo
           when 'cliente' then p_id
           when 'pedido' then p_datos ->> 'clienteId'
           when 'deuda' then p_datos ->> 'cliente'
           when 'abono' then p_datos ->> 'cliente'
         end
$$;

-- A seller's rows are found by their seller and by their client.
create index registros_por_vendedor on public.registros (negocio_id, tipo, vendedor_id);
create index registros_por_cliente on public.registros (negocio_id, tipo, privado.cliente_de(tipo, id, datos));

-- Change stamps: what a device asks for first, so that a quiet sync reads a few bytes instead of every row.
-- Every write of a row gives it the next stamp of one sequence (`cambio`); a deleted row leaves its key
-- with a stamp of its own in `registros_borrados`; `registros_resumen` holds, per business and kind, the
-- number of rows, the exclusive-or of a 64-bit digest of each row's id and stamp, and the highest stamp.
-- A device that remembers the stamps it saw asks for the summary, then only for what is newer, and checks
-- the summary against its own: any row it missed (a write committed late, a download taken while rows
-- moved) shows as a difference, and it reads the whole business again.

-- The ids of `registros` are ordered as bytes (collate "C"), as the app orders them when it places a new
-- row among those it already has.

create sequence privado.cambios as bigint;
create index registros_por_cambio on public.registros (negocio_id, cambio);

-- A deletion keeps the seller and the client of the row it removed, so that a seller learns of the
-- deletions of the rows he read, and of no others.
create table public.registros_borrados (
  negocio_id   text not null references public.negocios (id) on delete cascade,
  tipo         text not null,
  id           text collate "C" not null,
  cambio       bigint not null,
  vendedor_id  text,
  cliente_id   text,
  primary key (negocio_id, tipo, id)
);
create index registros_borrados_por_cambio on public.registros_borrados (negocio_id, cambio);

-- The summary as the triggers keep it; members read it through the view of the same name in public.
create table privado.registros_resumen (
  negocio_id  text not null references public.negocios (id) on delete cascade,
  tipo        text not null,
  filas       bigint not null default 0,
  huella      bigint not null default 0,
  cambio      bigint not null default 0,
  primary key (negocio_id, tipo)
);

-- The digest of one row: the first 16 hexadecimal digits of md5(id || '/' || stamp), as a signed bigint.
create or replace function privado.huella_fila(p_id text, p_cambio bigint) returns bigint
language sql immutable
as $$
  select ('x' || left(md5(p_id || '/' || p_cambio::text), 16))::bit(64)::bigint
$$;

create or replace function privado.sellar_registro() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  new.cambio := nextval('privado.cambios');
  return new;
end
$$;

create trigger registros_sellar before insert or update on public.registros
  for each row execute function privado.sellar_registro();

create or replace function privado.resumir_registro() returns trigger
language plpgsql security definer set search_path = ''
as $$
declare
  v_cambio bigint;
begin
  if tg_op in ('UPDATE', 'DELETE') then
    -- Rows removed with their business leave nothing behind.
    if exists (select 1 from public.negocios n where n.id = old.negocio_id) then
      if tg_op = 'DELETE' or (old.negocio_id, old.tipo, old.id) is distinct from (new.negocio_id, new.tipo, new.id) then
        v_cambio := nextval('privado.cambios');
        insert into public.registros_borrados (negocio_id, tipo, id, cambio, vendedor_id, cliente_id)
          values (old.negocio_id, old.tipo, old.id, v_cambio, old.vendedor_id,
                  privado.cliente_de(old.tipo, old.id, old.datos))
          on conflict (negocio_id, tipo, id) do update
            set cambio = excluded.cambio, vendedor_id = excluded.vendedor_id, cliente_id = excluded.cliente_id;
      end if;
      update privado.registros_resumen r
        set filas = r.filas - 1, huella = r.huella # privado.huella_fila(old.id, old.cambio),
            cambio = greatest(r.cambio, coalesce(v_cambio, 0))
        where r.negocio_id = old.negocio_id and r.tipo = old.tipo;
    end if;
  end if;
  if tg_op in ('INSERT', 'UPDATE') then
    insert into privado.registros_resumen as r (negocio_id, tipo, filas, huella, cambio)
      values (new.negocio_id, new.tipo, 1, privado.huella_fila(new.id, new.cambio), new.cambio)
      on conflict (negocio_id, tipo) do update
        set filas = r.filas + 1, huella = r.huella # excluded.huella, cambio = greatest(r.cambio, excluded.cambio);
  end if;
  return null;
end
$$;

create trigger registros_resumir after insert or update or delete on public.registros
  for each row execute function privado.resumir_registro();

-- Problem reports, written by the function "reportar" ----------------------------------------------------

create table public.reportes (
  id          uuid primary key default gen_random_uuid(),
  negocio_id  text references public.negocios (id) on delete cascade,
  usuario_id  uuid,
  email       text,
  mensaje     text not null check (length(btrim(mensaje)) > 0),
  foto        text,
  plataforma  text,
  version     text,
  creado      timestamptz not null default now()
);

-- Sale notices already given, so that a repeated "avisar-venta" answers the same number ---------------------

create table privado.avisos (
  negocio_id       text not null references public.negocios (id) on delete cascade,
  pedido_id        text not null,
  numero           bigint not null,
  notificacion_id  text not null,
  creado           timestamptz not null default now(),
  primary key (negocio_id, pedido_id)
);

-- Who is asking -------------------------------------------------------------------------------------------

-- Security definer, so that the policies can ask without the member table's own policy in the way.
create or replace function privado.mi_negocio() returns text
language sql stable security definer set search_path = ''
as $$
  select m.negocio_id from public.miembros m where m.id = auth.uid() and m.activo
$$;

create or replace function privado.soy_dueno() returns boolean
language sql stable security definer set search_path = ''
as $$
  select exists (select 1 from public.miembros m where m.id = auth.uid() and m.activo and m.rol = 'dueno')
$$;

-- A staff row is the caller's own when it carries the caller's user id or e-mail.
create or replace function privado.es_mi_fila(p_id text, p_datos jsonb) returns boolean
language sql stable set search_path = ''
as $$
  select coalesce(p_id = auth.uid()::text, false)
      or (coalesce(auth.email(), '') <> ''
          and lower(btrim(coalesce(p_datos ->> 'email', ''))) = lower(btrim(auth.email())))
$$;

-- The caller's clients (the clients of his business whose seller he is), and his own staff rows. Read past
-- the table's row-level security, which asks for them.
create or replace function privado.mis_clientes() returns text[]
language sql stable security definer set search_path = ''
as $$
  select coalesce(array_agg(r.id), '{}') from public.registros r
   where r.negocio_id = privado.mi_negocio() and r.tipo = 'cliente' and r.vendedor_id = auth.uid()::text
$$;

create or replace function privado.mis_empleados() returns text[]
language sql stable security definer set search_path = ''
as $$
  select coalesce(array_agg(r.id), '{}') from public.registros r
   where r.negocio_id = privado.mi_negocio() and r.tipo = 'empleado' and privado.es_mi_fila(r.id, r.datos)
$$;

-- What a seller's installation reads of his business: his screens (the catalogue, the cart, "Mis ventas",
-- "Mis clientes", a client's detail with its ledger, a delivery note) use the categories, the products, the
-- staff rows (the seller's own for his commission, the others' names for a delivery note), his clients,
-- and of each of his clients its orders (his own sales and the owner's, and another seller's from before
-- the client was his), debts and payments; his own sales stay his after the client goes to someone else.
-- Nothing else: no supplier, purchase, stock movement, expense, task, goal or sale notice. The same rule
-- tells which deletions he reads (`p_cliente` is the row's client, privado.cliente_de).
-- Plain SQL without settings, so that the queries that use it see through it.
create or replace function privado.vendedor_lee(p_tipo text, p_vendedor text, p_cliente text, p_yo text,
                                                p_clientes text[])
returns boolean
language sql immutable
as $$
  select coalesce(case p_tipo
                    when 'categoria' then true
                    when 'producto' then true
                    when 'empleado' then true
                    when 'cliente' then p_vendedor = p_yo
                    when 'pedido' then p_vendedor = p_yo or p_cliente = any (p_clientes)
                    when 'deuda' then p_cliente = any (p_clientes)
                    when 'abono' then p_cliente = any (p_clientes)
                    else false
                  end, false)
$$;

-- Of those rows, the ones he reads whole, which the table itself lets him read: the others he reads only
-- as privado.para_vendedor gives them.
create or replace function privado.vendedor_lee_entera(p_tipo text, p_id text, p_vendedor text, p_cliente text,
                                                       p_yo text, p_clientes text[], p_empleados text[])
returns boolean
language sql immutable
as $$
  select coalesce(case p_tipo
                    when 'empleado' then p_id = any (p_empleados)
                    when 'pedido' then p_vendedor = p_yo or (p_vendedor is null and p_cliente = any (p_clientes))
                    when 'cliente' then p_vendedor = p_yo
                    when 'deuda' then p_cliente = any (p_clientes)
                    when 'abono' then p_cliente = any (p_clientes)
                    else false
                  end, false)
$$;

-- A row as a seller reads it: a product without its cost, a category without its target margin, another
-- member's staff row with its name only (no password hash, salary, commission, phone or e-mail), another
-- seller's order without that seller's commission; every other row whole.
create or replace function privado.para_vendedor(p_tipo text, p_id text, p_datos jsonb, p_vendedor text, p_yo text,
                                                 p_empleados text[])
returns jsonb
language sql immutable
as $$
  select case
           when p_tipo = 'producto' then p_datos - 'costo'
           when p_tipo = 'categoria' then p_datos - 'margen'
           when p_tipo = 'empleado' and not coalesce(p_id = any (p_empleados), false)
             then jsonb_strip_nulls(jsonb_build_object('id', p_datos -> 'id', 'nombre', p_datos -> 'nombre'))
           when p_tipo = 'pedido' and p_vendedor is not null and p_vendedor is distinct from p_yo
             then p_datos - 'comision'
           else p_datos
         end
$$;

revoke all on function privado.mi_negocio(), privado.soy_dueno(), privado.es_mi_fila(text, jsonb),
  privado.mis_clientes(), privado.mis_empleados() from public;
grant execute on function privado.mi_negocio(), privado.soy_dueno(), privado.es_mi_fila(text, jsonb),
  privado.mis_clientes(), privado.mis_empleados() to authenticated, service_role;

-- Order numbers -------------------------------------------------------------------------------------------
-- The backend gives an order its number when its row is first written, from one count per business, so
-- that no row one member writes can use up or stop the numbering of the others. The number an
-- installation put in the row is its guess (one above the highest it holds): a seller's is never taken,
-- since his installation holds only part of the business's orders; the owner's is kept when it is free and
-- at most 100 000 past the count, which is as far ahead of the count as the orders he makes offline take
-- him; anything else gets the next number of the count. A number once given stays the order's, whoever rewrites the row; deleting the
-- order frees it, as the owner's installation then numbers one above the highest order left. The count
-- itself only grows.

create table privado.numeracion (
  negocio_id  text primary key references public.negocios (id) on delete cascade,
  ultimo      bigint not null
);

create table privado.numeros (
  negocio_id  text not null references public.negocios (id) on delete cascade,
  pedido_id   text collate "C" not null,
  numero      bigint not null,
  primary key (negocio_id, pedido_id),
  unique (negocio_id, numero)
);

-- The number of an order: the one it was given, else the one proposed when it may be kept, else the next
-- of the count. Past the range's end, a refusal in words.
create or replace function privado.numero_de_pedido(p_negocio text, p_pedido text, p_propuesto jsonb,
                                                    p_del_dueno boolean)
returns bigint
language plpgsql security definer set search_path = ''
as $$
declare
  v_ultimo bigint;
  v_numero bigint;
  v_propuesto numeric;
begin
  insert into privado.numeracion (negocio_id, ultimo)
    select p_negocio, greatest(1000, coalesce(max(n.numero), 0)) from privado.numeros n
     where n.negocio_id = p_negocio
    on conflict (negocio_id) do nothing;
  -- One numbering at a time per business.
  select c.ultimo into v_ultimo from privado.numeracion c where c.negocio_id = p_negocio for update;
  select n.numero into v_numero from privado.numeros n where n.negocio_id = p_negocio and n.pedido_id = p_pedido;
  if found then
    return v_numero;
  end if;
  if p_del_dueno and jsonb_typeof(p_propuesto) = 'number' then
    v_propuesto := p_propuesto::numeric;
    if v_propuesto = trunc(v_propuesto) and v_propuesto >= 1
       and v_propuesto <= least(v_ultimo + 100000, 999999999999)
       and not exists (select 1 from privado.numeros n where n.negocio_id = p_negocio and n.numero = v_propuesto) then
      v_numero := v_propuesto::bigint;
    end if;
  end if;
  if v_numero is null then
    if v_ultimo >= 999999999999 then
      raise exception using errcode = 'P0001', message = 'La numeración de órdenes llegó a su límite.';
    end if;
    v_numero := v_ultimo + 1;
  end if;
  insert into privado.numeros (negocio_id, pedido_id, numero) values (p_negocio, p_pedido, v_numero);
  if v_numero > v_ultimo then
    update privado.numeracion c set ultimo = v_numero where c.negocio_id = p_negocio;
  end if;
  return v_numero;
end
$$;

create or replace function privado.numero_dado(p_negocio text, p_pedido text) returns bigint
language sql stable security definer set search_path = ''
as $$
  select n.numero from privado.numeros n where n.negocio_id = p_negocio and n.pedido_id = p_pedido
$$;

create or replace function privado.hay_fila(p_negocio text, p_tipo text, p_id text) returns boolean
language sql stable security definer set search_path = ''
as $$
  select exists (select 1 from public.registros r where r.negocio_id = p_negocio and r.tipo = p_tipo and r.id = p_id)
$$;

-- A seller's commission rate as his staff row holds it (the team screen's, which the app copies into his
-- orders), or, without such a row, as his membership holds it.
create or replace function privado.comision_de(p_negocio text, p_usuario text) returns jsonb
language plpgsql stable security definer set search_path = ''
as $$
declare
  v_datos jsonb;
  v_comision numeric;
begin
  select r.datos into v_datos from public.registros r
   where r.negocio_id = p_negocio and r.tipo = 'empleado' and r.id = p_usuario;
  if found then
    return case when jsonb_typeof(v_datos -> 'comision') = 'number' then v_datos -> 'comision' else '0'::jsonb end;
  end if;
  select m.comision into v_comision from public.miembros m where m.id::text = p_usuario and m.negocio_id = p_negocio;
  return to_jsonb(coalesce(v_comision, 0));
end
$$;

-- What a member writes into an order, as the business keeps it: its number (above), and on a seller's order
-- his own commission rate when the order is first written, which later rewrites keep. The backend's own
-- procedures and the service write as they are.
create or replace function privado.cuidar_pedido() returns trigger
language plpgsql set search_path = ''
as $$
declare
  v_dueno boolean;
  v_numero bigint;
begin
  if new.tipo <> 'pedido' or current_user <> 'authenticated' then
    return new;
  end if;
  -- A number outside the range is left for the range check to refuse.
  if jsonb_typeof(new.datos -> 'numero') = 'number'
     and not ((new.datos -> 'numero')::numeric between 0 and 999999999999) then
    return new;
  end if;
  v_dueno := privado.soy_dueno();
  if tg_op = 'INSERT' then
    -- An upsert over a row that exists goes on as an update, which decides.
    if privado.hay_fila(new.negocio_id, new.tipo, new.id) then
      return new;
    end if;
    v_numero := privado.numero_de_pedido(new.negocio_id, new.id, new.datos -> 'numero', v_dueno);
    if not v_dueno then
      new.datos := jsonb_set(new.datos, '{comision}', privado.comision_de(new.negocio_id, auth.uid()::text));
    end if;
  else
    v_numero := privado.numero_dado(new.negocio_id, new.id);
    -- An order numbered before the backend gave the numbers keeps what it had.
    if v_numero is null then
      new.datos := case when old.datos ? 'numero' then jsonb_set(new.datos, '{numero}', old.datos -> 'numero')
                        else new.datos - 'numero' end;
    end if;
    if not v_dueno then
      new.datos := case when old.datos ? 'comision' then jsonb_set(new.datos, '{comision}', old.datos -> 'comision')
                        else new.datos - 'comision' end;
    end if;
  end if;
  if v_numero is not null then
    new.datos := jsonb_set(new.datos, '{numero}', to_jsonb(v_numero));
  end if;
  return new;
end
$$;

create trigger registros_pedido before insert or update on public.registros
  for each row execute function privado.cuidar_pedido();

create or replace function privado.soltar_numero() returns trigger
language plpgsql security definer set search_path = ''
as $$
begin
  delete from privado.numeros n where n.negocio_id = old.negocio_id and n.pedido_id = old.id;
  return null;
end
$$;

create trigger registros_soltar_numero after delete on public.registros
  for each row when (old.tipo = 'pedido') execute function privado.soltar_numero();

revoke all on privado.numeracion, privado.numeros from public;
grant all on privado.numeracion, privado.numeros to service_role;
revoke all on function privado.numero_de_pedido(text, text, jsonb, boolean), privado.numero_dado(text, text),
  privado.hay_fila(text, text, text), privado.comision_de(text, text), privado.soltar_numero() from public;
grant execute on function privado.numero_de_pedido(text, text, jsonb, boolean), privado.numero_dado(text, text),
  privado.hay_fila(text, text, text), privado.comision_de(text, text) to authenticated;

-- A seller's new client -----------------------------------------------------------------------------------
-- Deleting a client deletes its row alone: its orders, debts and payments, which name its id, stay. A seller
-- who made a client under that id would read them all. So a seller's new client does not take the id of a
-- deleted client that was not his (another seller's or the owner's), nor, where no deletion of the id is
-- kept (a client deleted before deletions were kept, one whose row never reached the backend), an id that
-- another member's orders, or any debt or payment, already name. His own deleted client he may make again,
-- as his installation does when it still holds it, and a new client that only his own sales name so far.

create or replace function privado.cliente_ajeno(p_negocio text, p_id text, p_yo text) returns boolean
language sql stable security definer set search_path = ''
as $$
  select case
           when exists (select 1 from public.registros_borrados b
                         where b.negocio_id = p_negocio and b.tipo = 'cliente' and b.id = p_id)
             then exists (select 1 from public.registros_borrados b
                           where b.negocio_id = p_negocio and b.tipo = 'cliente' and b.id = p_id
                             and b.vendedor_id is distinct from p_yo)
           else exists (select 1 from public.registros r
                         where r.negocio_id = p_negocio and r.tipo = 'pedido'
                           and privado.cliente_de(r.tipo, r.id, r.datos) = p_id
                           and r.vendedor_id is distinct from p_yo)
             or exists (select 1 from public.registros r
                         where r.negocio_id = p_negocio and r.tipo in ('deuda', 'abono')
                           and privado.cliente_de(r.tipo, r.id, r.datos) = p_id)
         end
$$;

-- After the row is in, so that a deletion committed while the insert waited for it is seen too.
create or replace function privado.cuidar_cliente() returns trigger
language plpgsql set search_path = ''
as $$
begin
  if current_user = 'authenticated' and not privado.soy_dueno()
     and privado.cliente_ajeno(new.negocio_id, new.id, auth.uid()::text) then
    raise exception using errcode = '42501', message = 'Ese id es de un cliente del negocio que no es tuyo.';
  end if;
  return null;
end
$$;

create trigger registros_cliente_nuevo after insert on public.registros
  for each row when (new.tipo = 'cliente') execute function privado.cuidar_cliente();

revoke all on function privado.cliente_ajeno(text, text, text), privado.cuidar_cliente() from public;
grant execute on function privado.cliente_ajeno(text, text, text) to authenticated;

-- What members read beside the table ----------------------------------------------------------------------

-- What a seller's installation downloads: every row of his business that his screens use
-- (privado.vendedor_lee), each as he reads it (privado.para_vendedor); the owner reads his business's rows
-- whole here too. The view reads with its owner's rights, past the table's row-level security, and shows
-- only what it decides itself; the caller's business, role, clients and staff rows are asked once.
create view public.registros_vendedor with (security_barrier = true) as
  with yo as materialized (
    select privado.mi_negocio() as negocio, privado.soy_dueno() as dueno, auth.uid()::text as uid,
           privado.mis_clientes() as clientes, privado.mis_empleados() as empleados)
  select r.negocio_id, r.tipo, r.id,
         case when yo.dueno then r.datos
              else privado.para_vendedor(r.tipo, r.id, r.datos, r.vendedor_id, yo.uid, yo.empleados) end as datos,
         r.vendedor_id, r.updated_at, r.cambio
    from yo join public.registros r on r.negocio_id = yo.negocio
   where yo.dueno
      or privado.vendedor_lee(r.tipo, r.vendedor_id, privado.cliente_de(r.tipo, r.id, r.datos), yo.uid, yo.clientes);

-- A seller's summary of the kinds he reads only in part, over exactly the rows and deletions he reads.
create or replace function privado.resumen_de_vendedor()
returns table (negocio_id text, tipo text, filas bigint, huella bigint, cambio bigint)
language plpgsql stable security definer set search_path = ''
as $$
#variable_conflict use_column
declare
  v_negocio text := privado.mi_negocio();
  v_yo text := auth.uid()::text;
  v_clientes text[];
begin
  if v_negocio is null or privado.soy_dueno() then
    return;
  end if;
  v_clientes := privado.mis_clientes();
  return query
    with vistas as (
      select r.tipo, count(*) as cuantas, bit_xor(privado.huella_fila(r.id, r.cambio)) as digesto,
             max(r.cambio) as sello
        from public.registros r
       where r.negocio_id = v_negocio and r.tipo in ('cliente', 'pedido', 'deuda', 'abono')
         -- what the indexes find; the rule below decides
         and (r.vendedor_id = v_yo or privado.cliente_de(r.tipo, r.id, r.datos) = any (v_clientes))
         and privado.vendedor_lee(r.tipo, r.vendedor_id, privado.cliente_de(r.tipo, r.id, r.datos), v_yo, v_clientes)
       group by r.tipo),
    quitadas as (
      select b.tipo, max(b.cambio) as sello
        from public.registros_borrados b
       where b.negocio_id = v_negocio and b.tipo in ('cliente', 'pedido', 'deuda', 'abono')
         and privado.vendedor_lee(b.tipo, b.vendedor_id, b.cliente_id, v_yo, v_clientes)
       group by b.tipo)
    select v_negocio, coalesce(v.tipo, q.tipo), coalesce(v.cuantas, 0), coalesce(v.digesto, 0),
           greatest(coalesce(v.sello, 0), coalesce(q.sello, 0))
      from vistas v full join quitadas q on q.tipo = v.tipo;
end
$$;

-- The summary a device compares with: the service's and the owner's are the triggers' rows; a seller's
-- covers what he reads, the whole of the catalogue and the staff, and his part of the rest.
create view public.registros_resumen with (security_barrier = true) as
  select r.negocio_id, r.tipo, r.filas, r.huella, r.cambio
    from privado.registros_resumen r
   where current_user = 'service_role'
  union all
  select r.negocio_id, r.tipo, r.filas, r.huella, r.cambio
    from privado.registros_resumen r
   where current_user <> 'service_role' and r.negocio_id = (select privado.mi_negocio())
     and ((select privado.soy_dueno()) or r.tipo in ('categoria', 'producto', 'empleado'))
  union all
  select s.negocio_id, s.tipo, s.filas, s.huella, s.cambio from privado.resumen_de_vendedor() s;

revoke all on function privado.resumen_de_vendedor() from public;
grant execute on function privado.resumen_de_vendedor() to authenticated, service_role;

-- Privileges and row-level security ----------------------------------------------------------------------

alter table public.negocios enable row level security;
alter table public.miembros enable row level security;
alter table public.registros enable row level security;
alter table public.reportes enable row level security;
alter table public.registros_borrados enable row level security;

revoke all on public.negocios, public.miembros, public.registros, public.reportes from public, anon, authenticated;
grant all on public.negocios, public.miembros, public.registros, public.reportes to service_role;
revoke all on public.registros_borrados, public.registros_resumen, public.registros_vendedor
  from public, anon, authenticated;
grant all on public.registros_borrados to service_role;
grant select on public.registros_borrados, public.registros_resumen, public.registros_vendedor
  to authenticated, service_role;
revoke all on privado.avisos, privado.registros_resumen from public;
grant all on privado.avisos, privado.registros_resumen to service_role;

grant select on public.negocios to authenticated;
grant update (nombre, telefono, logo, rif, direccion, catalogo_moneda) on public.negocios to authenticated;
grant select on public.miembros to authenticated;
grant select, insert, update, delete on public.registros to authenticated;

create policy negocios_leer on public.negocios for select to authenticated
  using (id = privado.mi_negocio());
create policy negocios_cambiar on public.negocios for update to authenticated
  using (id = privado.mi_negocio() and privado.soy_dueno())
  with check (id = privado.mi_negocio() and privado.soy_dueno());

-- A member always sees their own row, also when deactivated, so that the app can tell why it signs out.
create policy miembros_leer on public.miembros for select to authenticated
  using (id = auth.uid() or (negocio_id = privado.mi_negocio() and privado.soy_dueno()));

-- The owner reads every row of the business; a seller the rows he reads whole (privado.vendedor_lee_entera),
-- the rest of what his installation uses only through registros_vendedor.
-- The caller's business, role, clients and staff rows are asked once per query ("select"), not once per
-- row: a page of a large business would otherwise run them for every row it sorts and counts.
create policy registros_leer on public.registros for select to authenticated
  using (negocio_id = (select privado.mi_negocio())
         and ((select privado.soy_dueno())
              or privado.vendedor_lee_entera(tipo, id, vendedor_id, privado.cliente_de(tipo, id, datos),
                                             (select auth.uid()::text), (select privado.mis_clientes()),
                                             (select privado.mis_empleados()))));
-- A seller writes only clients and orders, and only his own, as his own installation does: the seller
-- column and the seller the data names ("vendedor", which the app reads) are both himself, before and
-- after the change. Another seller's order or client is neither rewritten nor made in someone else's name.
create policy registros_crear on public.registros for insert to authenticated
  with check (negocio_id = privado.mi_negocio()
              and (privado.soy_dueno()
                   or (tipo in ('cliente', 'pedido') and vendedor_id = auth.uid()::text
                       and datos ->> 'vendedor' = auth.uid()::text)));
create policy registros_cambiar on public.registros for update to authenticated
  using (negocio_id = privado.mi_negocio()
         and (privado.soy_dueno() or (tipo in ('cliente', 'pedido') and vendedor_id = auth.uid()::text)))
  with check (negocio_id = privado.mi_negocio()
              and (privado.soy_dueno()
                   or (tipo in ('cliente', 'pedido') and vendedor_id = auth.uid()::text
                       and datos ->> 'vendedor' = auth.uid()::text)));
create policy registros_borrar on public.registros for delete to authenticated
  using (negocio_id = privado.mi_negocio() and privado.soy_dueno());
-- The deletions are written by the triggers only, and read like the rows they stand for (the summary is
-- the view above).
create policy registros_borrados_leer on public.registros_borrados for select to authenticated
  using (negocio_id = (select privado.mi_negocio())
         and ((select privado.soy_dueno())
              or privado.vendedor_lee(tipo, vendedor_id, cliente_id, (select auth.uid()::text),
                                      (select privado.mis_clientes()))));

-- Remote procedures the app calls -------------------------------------------------------------------------

-- Makes the signed-in user the owner of a new business. Returns the business id.
create or replace function public.crear_negocio(p_negocio text, p_nombre text, p_telefono text)
returns text
language plpgsql security definer set search_path = ''
as $$
declare
  v_usuario uuid := auth.uid();
  v_negocio text;
begin
  if v_usuario is null then
    raise exception using errcode = '42501', message = 'Inicia sesión para continuar.';
  end if;
  if p_negocio is null or btrim(p_negocio) = '' then
    raise exception using errcode = '22023', message = 'Escribe el nombre del negocio.';
  end if;
  if exists (select 1 from public.miembros where id = v_usuario) then
    raise exception using errcode = 'P0001', message = 'Esta cuenta ya pertenece a un negocio.';
  end if;
  insert into public.negocios (nombre, telefono) values (p_negocio, coalesce(p_telefono, ''))
    returning id into v_negocio;
  insert into public.miembros (id, negocio_id, rol, nombre, email, telefono, comision, activo)
    values (v_usuario, v_negocio, 'dueno', coalesce(p_nombre, ''), coalesce(auth.email(), ''),
            coalesce(p_telefono, ''), null, true);
  return v_negocio;
end
$$;

-- The slug of the owner's online catalogue, made once from the business name.
create or replace function public.enlace_catalogo()
returns text
language plpgsql security definer set search_path = ''
as $$
declare
  v_negocio public.negocios;
  v_base text;
  v_slug text;
begin
  if not privado.soy_dueno() then
    raise exception using errcode = '42501', message = 'Solo el dueño tiene el enlace del catálogo.';
  end if;
  select * into v_negocio from public.negocios where id = privado.mi_negocio() for update;
  if v_negocio.slug is not null then
    return v_negocio.slug;
  end if;
  v_base := lower(translate(v_negocio.nombre, 'ÁÀÄÂÉÈËÊÍÌÏÎÓÒÖÔÚÙÜÛÑÇáàäâéèëêíìïîóòöôúùüûñç',
                                             'AAAAEEEEIIIIOOOOUUUUNCaaaaeeeeiiiioooouuuunc'));
  v_base := btrim(regexp_replace(v_base, '[^a-z0-9]+', '-', 'g'), '-');
  v_base := btrim(left(v_base, 40), '-');
  if v_base = '' then
    v_base := 'tienda';
  end if;
  v_slug := v_base;
  while exists (select 1 from public.negocios where slug = v_slug) loop
    v_slug := v_base || '-' || substr(md5(gen_random_uuid()::text), 1, 5);
  end loop;
  update public.negocios set slug = v_slug where id = v_negocio.id;
  return v_slug;
end
$$;

revoke all on function public.crear_negocio(text, text, text), public.enlace_catalogo() from public, anon;
grant execute on function public.crear_negocio(text, text, text), public.enlace_catalogo() to authenticated;

-- Procedures behind the backend functions. The function verifies the caller's token and passes the user
-- id; only the service may call them. --------------------------------------------------------------------

-- Dollars as the app writes them: $1.234,50, with U+2212 before a negative amount.
create or replace function privado.fmt_dolares(x numeric) returns text
language sql immutable
as $$
  select case when x < 0 then '−' else '' end || '$' ||
         translate(to_char(round(abs(x), 2), 'FM999,999,999,999,990.00'), ',.', '.,')
$$;

-- Answers the number of a seller's new order (given when its row was first written; an order written
-- before the backend numbered them is numbered now, and the number written into its row) and leaves the
-- owner a sale notice. A repeated call answers the same number and adds nothing.
create or replace function public.avisar_venta(p_usuario uuid, p_pedido_id text)
returns bigint
language plpgsql security definer set search_path = ''
as $$
declare
  v_miembro public.miembros;
  v_pedido public.registros;
  v_vendedor public.miembros;
  v_numero bigint;
  v_total numeric;
  v_id text;
begin
  select * into v_miembro from public.miembros where id = p_usuario and activo;
  if not found then
    raise exception using errcode = '42501', message = 'Tu cuenta no pertenece a ningún negocio.';
  end if;
  -- One numbering at a time per business.
  perform 1 from public.negocios where id = v_miembro.negocio_id for update;

  select numero into v_numero from privado.avisos
    where negocio_id = v_miembro.negocio_id and pedido_id = p_pedido_id;
  if found then
    return v_numero;
  end if;

  select * into v_pedido from public.registros
    where negocio_id = v_miembro.negocio_id and tipo = 'pedido' and id = p_pedido_id for update;
  if not found then
    raise exception using errcode = 'P0002', message = 'No existe ese pedido.';
  end if;
  if v_miembro.rol = 'vendedor' and coalesce(v_pedido.vendedor_id, '') <> v_miembro.id::text then
    raise exception using errcode = '42501', message = 'Ese pedido no es tuyo.';
  end if;

  v_numero := privado.numero_de_pedido(v_miembro.negocio_id, p_pedido_id, null, false);
  update public.registros set datos = jsonb_set(datos, '{numero}', to_jsonb(v_numero))
    where negocio_id = v_pedido.negocio_id and tipo = 'pedido' and id = p_pedido_id
      and datos -> 'numero' is distinct from to_jsonb(v_numero);

  select coalesce(sum(
           case when jsonb_typeof(l -> 'c') = 'number' and jsonb_typeof(l -> 'x') = 'number'
                then (l ->> 'c')::numeric * (l ->> 'x')::numeric else 0 end), 0)
    into v_total
    from jsonb_array_elements(case when jsonb_typeof(v_pedido.datos -> 'items') = 'array'
                                   then v_pedido.datos -> 'items' else '[]'::jsonb end) l;
  if jsonb_typeof(v_pedido.datos -> 'envio') = 'number' then
    v_total := v_total + (v_pedido.datos ->> 'envio')::numeric;
  end if;

  select * into v_vendedor from public.miembros
    where id::text = coalesce(v_pedido.vendedor_id, v_miembro.id::text) and negocio_id = v_miembro.negocio_id;
  if not found then
    v_vendedor := v_miembro;
  end if;

  v_id := gen_random_uuid()::text;
  insert into public.registros (negocio_id, tipo, id, datos, vendedor_id) values (
    v_miembro.negocio_id, 'notificacion', v_id,
    jsonb_build_object(
      'id', v_id,
      'titulo', split_part(coalesce(v_vendedor.nombre, ''), ' ', 1) || ' registró una venta',
      'detalle', 'Orden #' || v_numero || ' para ' || coalesce(v_pedido.datos ->> 'cliente', '') || ' · '
                 || privado.fmt_dolares(v_total),
      'fecha', v_pedido.datos -> 'fecha',
      'pedido', p_pedido_id,
      'vendedor', v_vendedor.id::text,
      'leida', false),
    null);
  insert into privado.avisos (negocio_id, pedido_id, numero, notificacion_id)
    values (v_miembro.negocio_id, p_pedido_id, v_numero, v_id);
  return v_numero;
end
$$;

-- Deletes the owner's business with its rows and members. Returns the business id and the user ids of its
-- members, whose logins the caller then deletes.
create or replace function public.eliminar_negocio(p_usuario uuid)
returns table (negocio_id text, usuario_id uuid)
language plpgsql security definer set search_path = ''
as $$
declare
  v_negocio text;
begin
  select m.negocio_id into v_negocio from public.miembros m
    where m.id = p_usuario and m.activo and m.rol = 'dueno';
  if not found then
    raise exception using errcode = '42501', message = 'Solo el dueño puede eliminar la cuenta.';
  end if;
  return query select v_negocio, m.id from public.miembros m where m.negocio_id = v_negocio;
  delete from public.negocios n where n.id = v_negocio;
end
$$;

-- Adds a seller to the owner's business, or updates one. The login (p_id) already exists.
create or replace function public.guardar_vendedor(p_dueno uuid, p_id uuid, p_nombre text, p_email text,
                                                   p_telefono text, p_comision numeric, p_activo boolean)
returns void
language plpgsql security definer set search_path = ''
as $$
declare
  v_negocio text;
  v_actual public.miembros;
begin
  select m.negocio_id into v_negocio from public.miembros m
    where m.id = p_dueno and m.activo and m.rol = 'dueno';
  if not found then
    raise exception using errcode = '42501', message = 'Solo el dueño puede dar acceso a vendedores.';
  end if;
  select * into v_actual from public.miembros where id = p_id;
  if found and (v_actual.negocio_id <> v_negocio or v_actual.rol <> 'vendedor') then
    raise exception using errcode = 'P0001', message = 'Ese correo ya lo usa otra persona.';
  end if;
  insert into public.miembros (id, negocio_id, rol, nombre, email, telefono, comision, activo)
    values (p_id, v_negocio, 'vendedor', p_nombre, p_email, p_telefono, p_comision, p_activo)
    on conflict (id) do update set nombre = excluded.nombre, email = excluded.email,
      telefono = excluded.telefono, comision = excluded.comision, activo = excluded.activo;
end
$$;

create or replace function public.guardar_reporte(p_usuario uuid, p_email text, p_mensaje text, p_foto text,
                                                  p_plataforma text, p_version text)
returns uuid
language sql security definer set search_path = ''
as $$
  insert into public.reportes (negocio_id, usuario_id, email, mensaje, foto, plataforma, version)
    values ((select m.negocio_id from public.miembros m where m.id = p_usuario), p_usuario, p_email,
            p_mensaje, p_foto, p_plataforma, p_version)
    returning id
$$;

revoke all on function public.avisar_venta(uuid, text), public.eliminar_negocio(uuid),
  public.guardar_vendedor(uuid, uuid, text, text, text, numeric, boolean),
  public.guardar_reporte(uuid, text, text, text, text, text) from public, anon, authenticated;
grant execute on function public.avisar_venta(uuid, text), public.eliminar_negocio(uuid),
  public.guardar_vendedor(uuid, uuid, text, text, text, numeric, boolean),
  public.guardar_reporte(uuid, text, text, text, text, text) to service_role;
revoke all on function privado.fmt_dolares(numeric), privado.tocar_registro(), privado.fijar_clave(),
  privado.cuidar_pedido() from public;
revoke all on function privado.sellar_registro(), privado.resumir_registro() from public;

-- Hosted project only: the public bucket "imagenes", where a member writes and removes objects under their
-- own business's folder ("<negocio id>/…") and nowhere else. The local gateway enforces the same itself.
do $$
begin
  if exists (select 1 from pg_namespace where nspname = 'storage')
     and exists (select 1 from pg_class c join pg_namespace n on n.oid = c.relnamespace
                 where n.nspname = 'storage' and c.relname = 'objects') then
    insert into storage.buckets (id, name, public) values ('imagenes', 'imagenes', true) on conflict (id) do nothing;
    drop policy if exists imagenes_leer on storage.objects;
    drop policy if exists imagenes_subir on storage.objects;
    drop policy if exists imagenes_borrar on storage.objects;
    create policy imagenes_leer on storage.objects for select to authenticated
      using (bucket_id = 'imagenes' and (storage.foldername(name))[1] = privado.mi_negocio());
    create policy imagenes_subir on storage.objects for insert to authenticated
      with check (bucket_id = 'imagenes' and (storage.foldername(name))[1] = privado.mi_negocio());
    create policy imagenes_borrar on storage.objects for delete to authenticated
      using (bucket_id = 'imagenes' and (storage.foldername(name))[1] = privado.mi_negocio());
  end if;
end
$$;
