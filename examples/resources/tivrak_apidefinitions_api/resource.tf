# A storefront API on one hostname with one resource; the document is the platform's JSON form.
resource "tivrak_apidefinitions_api" "example" {
  contract_id = "1-ABCDE"
  group_id    = 12345

  api = jsonencode({
    name        = "Storefront API"
    description = "Product catalogue of the storefront"
    hostnames   = ["api.example.com"]
    basePath    = "/store/v1"
    resources = {
      "/products/{productId}" = {
        name = "Product"
        get = {
          parameters = [
            {
              name     = "productId"
              type     = "integer"
              in       = "path"
              required = true
            },
          ]
        }
      }
    }
  })
}
