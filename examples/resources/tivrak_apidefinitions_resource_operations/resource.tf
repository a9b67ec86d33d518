resource "tivrak_apidefinitions_api" "storefront" {
  contract_id = "1-ABCDE"
  group_id    = 12345

  api = jsonencode({
    name      = "Storefront API"
    hostnames = ["api.example.com"]
    basePath  = "/store/v1"
    resources = {
      "/login" = {
        name = "Login"
        post = {}
      }
    }
  })
}

# Names the login operation of the API's /login resource, written into its newest version.
resource "tivrak_apidefinitions_resource_operations" "example" {
  api_id = tivrak_apidefinitions_api.storefront.id

  resource_operations = jsonencode({
    operations = {
      "/login" = {
        "Customer login" = {
          method  = "POST"
          purpose = "LOGIN"
        }
      }
    }
  })
}
