# Gives an existing configuration a new name and description; destroying the resource leaves both.
# The configuration is named by its ID, which the rename keeps (a look-up by name would no longer
# find it once renamed).
resource "tivrak_appsec_configuration_rename" "example" {
  config_id   = 12345
  name        = "Storefront (EU)"
  description = "Security configuration of the European storefront hostnames"
}
