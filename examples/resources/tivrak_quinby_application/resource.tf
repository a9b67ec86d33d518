resource "tivrak_quinby_connector" "dc1" {
  contract_id = "1-ABCDE"
  name        = "dc1-docker-01"
  package     = "docker"
  approve     = true
}

# An internal web application on the Tivrak domain, reached through the data center's connector,
# for the users of one directory of the employees' identity provider.
resource "tivrak_quinby_application" "example" {
  contract_id = "1-ABCDE"
  name        = "Inventory admin"
  description = "Inventory back office"
  app_type    = "enterprise"
  app_profile = "http"
  domain      = "wapp"
  host        = "inventory-admin"

  servers {
    origin_host     = "inventory.internal.example.com"
    origin_port     = 443
    origin_protocol = "https"
  }

  agents = [tivrak_quinby_connector.dc1.name]

  auth_enabled = "true"

  app_authentication {
    app_idp = "Employees"

    app_directories {
      name = "Cloud Directory"

      app_groups {
        name = "Inventory"
      }
    }
  }
}
